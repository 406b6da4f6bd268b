#pragma once

#include "BilanPeriode.h"
#include "toolkit/Fenetre.h"

#include <QImage>
#include <QSize>

class QChart;
class QChartView;
class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

// The period summary: the day files of a range of dates summed per day, per
// post and per profile, with charts, export and printing. The sums are
// CalculerBilanPeriode's; this window only asks for the range and shows.
class TFenPeriode : public Fenetre
{
    Q_OBJECT
public:
    TFenPeriode();
    void setVisible(bool visible) override;

    // Sets the range to a quick choice from today's date, then sums.
    void Choisir(ChoixPeriode choix);
    // Sums the range of the two date fields and shows the result.
    void BtnActualiserClick();
    void BtnExporterClick();
    void BtnImprimerClick();
    void BitBtn1Click();
    // Opens the day file of row `ligne` of the per-day table in the
    // consultation window.
    void TabJoursDoubleClick(int ligne);

    const BilanPeriode &Bilan() const { return m_bilan; }
    // A chart drawn for paper: `taille` in points of the chart's own layout,
    // `echelle` pixels per point.
    static QImage ImageGraphique(QChart *graphique, const QSize &taille, qreal echelle);

    // The controls exist from the first showing on.
    QDateEdit *DateDebut = nullptr;
    QDateEdit *DateFin = nullptr;
    QPushButton *BtnAujourdhui = nullptr;
    QPushButton *BtnSemaine = nullptr;
    QPushButton *BtnMois = nullptr;
    QPushButton *BtnMoisDernier = nullptr;
    QPushButton *BtnAnnee = nullptr;
    QPushButton *BtnActualiser = nullptr;
    QLabel *LabelTotaux = nullptr;
    QLabel *LabelAvis = nullptr;
    QTabWidget *Onglets = nullptr;
    QTableWidget *TabJours = nullptr;
    QTableWidget *TabPostes = nullptr;
    QTableWidget *TabProfils = nullptr;
    QTableWidget *TabIllisibles = nullptr;
    // The shifts of the till closed in the range, from the ledger.
    QTableWidget *TabServices = nullptr;
    QChartView *GraphRecette = nullptr;
    QChartView *GraphHeures = nullptr;
    QPushButton *BtnExporter = nullptr;
    QPushButton *BtnImprimer = nullptr;
    QPushButton *BitBtn1 = nullptr;

protected:
    void QuandFenAffichee() override;
    void keyPressEvent(QKeyEvent *evenement) override;

private:
    void Construire();
    void DatesModifiees();
    void Afficher();
    void RemplirGraphiques();

    BilanPeriode m_bilan;
    bool m_calcule = false;
};

// The chart of revenue per day (week, month) and that of busy posts by hour.
QChart *GraphiqueRecette(const BilanPeriode &bilan);
QChart *GraphiqueHeures(const BilanPeriode &bilan);

extern TFenPeriode *FenPeriode;
