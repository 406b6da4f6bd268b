/*
 * Sums the day files and the cash closes over a chosen date range and shows them. It fills four
 * summary tables (by day, post, profile, unreadable file), a table of closes and two bar charts
 * (takings per slice, average posts in use per hour). The controls are built at the first showing.
 * Each recompute goes through BtnActualiserClick into m_bilan, which Afficher, the export, the
 * printout and the day double-click all read. Double-clicking a day opens its file in FenBilanC.
 * The chart builders are free functions, so the same charts are drawn for the screen and, larger,
 * for paper.
 */
#include "TFenPeriode.h"

#include "ExportPeriode.h"
#include "ImprimerPeriode.h"
#include "TFenBilanC.h"
#include "runtime/Horloge.h"
#include "state/EtatJournee.h"
#include "state/Monnaie.h"
#include "toolkit/Controles.h"
#include "toolkit/Dialogues.h"
#include "toolkit/Execution.h"
#include "toolkit/Imprimante.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

TFenPeriode *FenPeriode = nullptr;

namespace {

const QColor CouleurRecette{38, 84, 150};
const QColor CouleurHeures{176, 96, 24};

QLocale Francais()
{
    // French names for days and months in dates, for example "lun. 03/03/2025", whatever the
    // system language.
    return QLocale(QLocale::French, QLocale::France);
}

QString Montant(qint64 centimes)
{
    // Amounts use the program's decimal separator setting, not the locale's.
    return TexteCentimes(centimes, SeparateurDecimal());
}

QDateEdit *CreerDate(QWidget *parent, const QString &nom)
{
    auto *champ = new QDateEdit(parent);
    champ->setObjectName(nom);
    champ->setLocale(Francais());
    champ->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    champ->setCalendarPopup(true);
    // Dates are limited from 1 January 1980 to 31 December 9999.
    champ->setMinimumDate(QDate(1980, 1, 1));
    champ->setMaximumDate(QDate(9999, 12, 31));
    return champ;
}

QTableWidget *CreerTableau(QWidget *parent, const QString &nom, const QStringList &colonnes)
{
    // One column per header text. Rows are filled later by the callers.
    auto *tableau = new QTableWidget(0, int(colonnes.size()), parent);
    tableau->setObjectName(nom);
    tableau->setHorizontalHeaderLabels(colonnes);
    tableau->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Read-only, one whole row selectable at a time, with row heights sized to the font.
    tableau->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableau->setSelectionMode(QAbstractItemView::SingleSelection);
    tableau->setAlternatingRowColors(true);
    tableau->verticalHeader()->setVisible(false);
    tableau->verticalHeader()->setDefaultSectionSize(tableau->fontMetrics().height() + 6);
    tableau->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tableau->horizontalHeader()->setHighlightSections(false);
    return tableau;
}

void Ligne(QTableWidget *tableau, int r, const QString &nom, const SommePeriode &somme, bool gras = false)
{
    // Columns are name, sessions, minutes and amount. Only the Total row is bold.
    tableau->setItem(r, 0, CaseTableau(nom, false, gras));
    tableau->setItem(r, 1, CaseTableau(QString::number(somme.Sessions), true, gras));
    tableau->setItem(r, 2, CaseTableau(QString::number(somme.Minutes), true, gras));
    tableau->setItem(r, 3, CaseTableau(Montant(somme.Centimes), true, gras));
}

void Remplir(QTableWidget *tableau, const QList<std::pair<QString, SommePeriode>> &lignes, const SommePeriode &total)
{
    tableau->clearContents();
    // One row per entry plus the total. For example, three days give four rows, with "Total" at
    // row 3.
    tableau->setRowCount(int(lignes.size()) + 1);
    for (int r = 0; r < int(lignes.size()); ++r)
        Ligne(tableau, r, lignes[r].first, lignes[r].second);
    Ligne(tableau, int(lignes.size()), QStringLiteral("Total"), total, true);
}

// Axis texts a little smaller than the window's.
void PoliceAxe(QAbstractAxis *axe, int pixels)
{
    // Only the face and pixel size change; the title copies them without bold.
    QFont police = axe->labelsFont();
    police.setFamily(QStringLiteral("Liberation Sans"));
    police.setPixelSize(pixels);
    axe->setLabelsFont(police);
    QFont titre = police;
    titre.setBold(false);
    axe->setTitleFont(titre);
}

QChart *NouveauGraphique(const QString &titre)
{
    // The caller owns the new chart until a view or scene takes it.
    auto *graphique = new QChart;
    graphique->setAnimationOptions(QChart::NoAnimation);
    graphique->legend()->setVisible(false);
    graphique->setBackgroundRoundness(0);
    graphique->setMargins(QMargins(4, 4, 8, 4));
    QFont police(QStringLiteral("Liberation Sans"));
    police.setPixelSize(12);
    police.setBold(true);
    graphique->setTitleFont(police);
    graphique->setTitle(titre);
    // Axis numbers with the amounts' decimal separator, in Latin digits.
    QLocale chiffres = SeparateurDecimal() == u',' ? QLocale(QLocale::French, QLocale::France) : QLocale::c();
    chiffres.setNumberOptions(QLocale::OmitGroupSeparator);
    graphique->setLocale(chiffres);
    graphique->setLocalizeNumbers(true);
    return graphique;
}

// A value axis from 0 with round steps, at least up to `minimum`.
QValueAxis *AxeValeurs(double maximum, double minimum, const QString &format)
{
    auto *axe = new QValueAxis;
    // With no data the maximum is 0, so the axis still spans 0 to minimum instead of collapsing.
    // applyNiceNumbers then rounds the top up to a round step.
    axe->setRange(0, std::max(maximum, minimum));
    axe->applyNiceNumbers();
    axe->setLabelFormat(format);
    axe->setMinorTickCount(0);
    PoliceAxe(axe, 10);
    return axe;
}

QChart *GraphiqueBarres(const QString &titre, const QStringList &noms, const QList<qreal> &valeurs,
                        const QColor &couleur, const QString &titreX, double minimum, const QString &format)
{
    // One set of bars in one series; the legend is hidden, so the set's name is not shown.
    QChart *graphique = NouveauGraphique(titre);
    auto *barres = new QBarSet(titre);
    barres->setColor(couleur);
    barres->setBorderColor(couleur.darker(130));
    barres->append(valeurs);
    auto *serie = new QBarSeries;
    // Bars are wider when there are more than 40 categories, as for a year split into weeks.
    serie->setBarWidth(noms.size() > 40 ? 0.9 : 0.75);
    serie->append(barres);
    graphique->addSeries(serie);

    auto *axeX = new QBarCategoryAxis;
    axeX->append(noms);
    axeX->setGridLineVisible(false);
    axeX->setTitleText(titreX);
    // The axis text drops to 9 pixels above 24 categories.
    PoliceAxe(axeX, noms.size() > 24 ? 9 : 10);
    // Labels whole: cut short ("1...") they say nothing. Long ones stand up
    // so that they do not run into each other.
    axeX->setTruncateLabels(false);
    const bool longs = std::any_of(noms.cbegin(), noms.cend(), [](const QString &nom) { return nom.size() > 3; });
    // Vertical labels only when there are more than 8 of them and at least one is longer than
    // three characters. The hour chart's labels "0" to "23" stay horizontal.
    if (longs && noms.size() > 8)
        axeX->setLabelsAngle(-90);
    graphique->addAxis(axeX, Qt::AlignBottom);
    serie->attachAxis(axeX);

    // 0 when there are no values, which AxeValeurs then raises to minimum.
    const double maximum = valeurs.isEmpty() ? 0.0 : *std::max_element(valeurs.cbegin(), valeurs.cend());
    QValueAxis *axeY = AxeValeurs(maximum, minimum, format);
    graphique->addAxis(axeY, Qt::AlignLeft);
    serie->attachAxis(axeY);
    return graphique;
}

} // namespace

QChart *GraphiqueRecette(const BilanPeriode &bilan)
{
    // Slice names and sums come from TranchesRecette; the slice size is chosen separately by
    // TrancheDe from the same two dates.
    const QList<TrancheRecette> tranches = TranchesRecette(bilan);
    QStringList noms;
    QList<qreal> valeurs;
    for (const TrancheRecette &t : tranches) {
        noms.append(t.Nom);
        // Centimes become dinars for the axis. For example, 123450 centimes is plotted as 1234.5.
        valeurs.append(qreal(t.Centimes) / 100.0);
    }
    QString titre;
    QString titreX;
    switch (TrancheDe(bilan.Debut, bilan.Fin)) {
    case Tranche::Jour:
        titre = QStringLiteral("Recette par jour (DA)");
        // Within one month of one year, the axis is titled with that month's French name and year,
        // since each label then gives only a day.
        titreX = bilan.Debut.month() == bilan.Fin.month() && bilan.Debut.year() == bilan.Fin.year()
            ? Francais().toString(bilan.Debut, QStringLiteral("MMMM yyyy"))
            : QStringLiteral("jour du mois");
        break;
    case Tranche::Semaine:
        titre = QStringLiteral("Recette par semaine (DA)");
        titreX = QStringLiteral("semaine commençant le");
        break;
    case Tranche::Mois:
        titre = QStringLiteral("Recette par mois (DA)");
        titreX = QString();
        break;
    }
    // The axis reaches at least 100 DA and shows whole dinars.
    return GraphiqueBarres(titre, noms, valeurs, CouleurRecette, titreX, 100.0, QStringLiteral("%.0f"));
}

QChart *GraphiqueHeures(const BilanPeriode &bilan)
{
    QStringList noms;
    QList<qreal> valeurs;
    for (int h = 0; h < 24; ++h) {
        noms.append(QString::number(h));
        // One bar per hour of the day, 0 to 23, from the average given by PostesOccupes.
        valeurs.append(bilan.PostesOccupes(h));
    }
    // The axis reaches at least one post and shows one decimal.
    return GraphiqueBarres(QStringLiteral("Postes occupés en moyenne, par heure"), noms, valeurs, CouleurHeures,
                           QStringLiteral("heure de la journée"), 1.0, QStringLiteral("%.1f"));
}

TFenPeriode::TFenPeriode()
    : Fenetre(QStringLiteral("Bilan de la période"))
{
    setObjectName(QStringLiteral("FenPeriode"));
    // Only sizes and centring here; Construire makes the controls.
    setMinimumSize(900, 600);
    resize(980, 660);
    Centrer();
}

void TFenPeriode::setVisible(bool visible)
{
    // The controls, charts above all (the first chart of a process costs
    // more than a whole window), are made at the first showing, not at the
    // program's start.
    if (visible)
        Construire();
    Fenetre::setVisible(visible);
}

void TFenPeriode::Construire()
{
    // DateDebut is set only by a finished build, so later showings skip the build.
    if (DateDebut)
        return;
    auto *principal = new QVBoxLayout(this);
    principal->setContentsMargins(10, 10, 10, 10);
    principal->setSpacing(8);

    auto *choix = new QHBoxLayout;
    choix->setSpacing(6);
    auto *du = new QLabel(QStringLiteral("&Du :"), this);
    DateDebut = CreerDate(this, QStringLiteral("DateDebut"));
    du->setBuddy(DateDebut);
    auto *au = new QLabel(QStringLiteral("a&u :"), this);
    DateFin = CreerDate(this, QStringLiteral("DateFin"));
    au->setBuddy(DateFin);
    BtnActualiser = new QPushButton(QStringLiteral("&Actualiser"), this);
    BtnActualiser->setObjectName(QStringLiteral("BtnActualiser"));
    choix->addWidget(du);
    choix->addWidget(DateDebut);
    choix->addWidget(au);
    choix->addWidget(DateFin);
    choix->addWidget(BtnActualiser);
    choix->addSpacing(18);
    // Each shortcut button is appended to the date row in call order after the spacing.
    const auto rapide = [this, choix](const QString &nom, const QString &texte) {
        auto *bouton = new QPushButton(texte, this);
        bouton->setObjectName(nom);
        choix->addWidget(bouton);
        return bouton;
    };
    BtnAujourdhui = rapide(QStringLiteral("BtnAujourdhui"), QStringLiteral("Aujourd'&hui"));
    BtnSemaine = rapide(QStringLiteral("BtnSemaine"), QStringLiteral("Cette &semaine"));
    BtnMois = rapide(QStringLiteral("BtnMois"), QStringLiteral("&Ce mois"));
    BtnMoisDernier = rapide(QStringLiteral("BtnMoisDernier"), QStringLiteral("&Le mois dernier"));
    BtnAnnee = rapide(QStringLiteral("BtnAnnee"), QStringLiteral("Cette a&nnée"));
    choix->addStretch(1);
    principal->addLayout(choix);

    LabelTotaux = new QLabel(this);
    LabelTotaux->setObjectName(QStringLiteral("LabelTotaux"));
    QFont policeTotaux = LabelTotaux->font();
    policeTotaux.setPixelSize(13);
    policeTotaux.setBold(true);
    LabelTotaux->setFont(policeTotaux);
    Colorer(LabelTotaux, Marine);
    principal->addWidget(LabelTotaux);

    LabelAvis = new QLabel(this);
    LabelAvis->setObjectName(QStringLiteral("LabelAvis"));
    LabelAvis->setWordWrap(true);
    Colorer(LabelAvis, Bordeaux);
    LabelAvis->hide();
    principal->addWidget(LabelAvis);

    auto *milieu = new QHBoxLayout;
    milieu->setSpacing(10);
    Onglets = new QTabWidget(this);
    Onglets->setObjectName(QStringLiteral("Onglets"));
    const QStringList sommes = {QStringLiteral("Sessions"), QStringLiteral("Minutes"), QStringLiteral("Recette (DA)")};
    // The three sum columns are shared by day, post and profile, so Ligne fills them all alike.
    TabJours = CreerTableau(this, QStringLiteral("TabJours"), QStringList{QStringLiteral("Date")} + sommes);
    TabJours->setToolTip(QStringLiteral("Double-cliquez sur un jour pour consulter son fichier."));
    TabPostes = CreerTableau(this, QStringLiteral("TabPostes"), QStringList{QStringLiteral("Poste")} + sommes);
    TabProfils = CreerTableau(this, QStringLiteral("TabProfils"), QStringList{QStringLiteral("Profil")} + sommes);
    TabIllisibles =
        CreerTableau(this, QStringLiteral("TabIllisibles"), {QStringLiteral("Fichier"), QStringLiteral("Message")});
    TabIllisibles->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    TabIllisibles->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    Onglets->addTab(TabJours, QStringLiteral("Par &jour"));
    Onglets->addTab(TabPostes, QStringLiteral("Par p&oste"));
    Onglets->addTab(TabProfils, QStringLiteral("Par p&rofil"));
    Onglets->addTab(TabIllisibles, QStringLiteral("Fichiers &illisibles"));
    // Column order here fixes the index test in Afficher: 0 and 4 to 8 are figures, and 8 is the
    // difference.
    TabServices = CreerTableau(this, QStringLiteral("TabServices"),
                               {QStringLiteral("Service"), QStringLiteral("Ouvert"), QStringLiteral("Clos"),
                                QStringLiteral("Opérateur"), QStringLiteral("Séances"), QStringLiteral("Attendu (DA)"),
                                QStringLiteral("Abonnés (DA)"), QStringLiteral("Compté (DA)"),
                                QStringLiteral("Écart (DA)"), QStringLiteral("Remarque")});
    // Close columns fit their contents, and the remark takes the remaining width.
    TabServices->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    TabServices->horizontalHeader()->setStretchLastSection(true);
    // The tab order of addTab fixes the indices 3 and 4 that Afficher uses to retitle these tabs.
    Onglets->addTab(TabServices, QStringLiteral("Clô&tures"));
    milieu->addWidget(Onglets, 5);

    auto *graphiques = new QVBoxLayout;
    graphiques->setSpacing(8);
    GraphRecette = new QChartView(this);
    GraphRecette->setObjectName(QStringLiteral("GraphRecette"));
    GraphHeures = new QChartView(this);
    GraphHeures->setObjectName(QStringLiteral("GraphHeures"));
    for (QChartView *vue : {GraphRecette, GraphHeures}) {
        vue->setRenderHint(QPainter::Antialiasing);
        vue->setFrameShape(QFrame::StyledPanel);
        vue->setMinimumSize(420, 220);
        graphiques->addWidget(vue);
    }
    milieu->addLayout(graphiques, 6);
    principal->addLayout(milieu, 1);

    auto *bas = new QHBoxLayout;
    BtnExporter = new QPushButton(QStringLiteral("&Exporter (CSV)..."), this);
    BtnExporter->setObjectName(QStringLiteral("BtnExporter"));
    BtnImprimer = new QPushButton(QStringLiteral("I&mprimer..."), this);
    BtnImprimer->setObjectName(QStringLiteral("BtnImprimer"));
    // The geometry is irrelevant inside a layout; the fixed size keeps OK from stretching.
    BitBtn1 = CreerBoutonOk(this, QStringLiteral("BitBtn1"), QRect(0, 0, 75, 25));
    BitBtn1->setFixedSize(75, 25);
    DefinirBoutonParDefaut(BitBtn1);
    bas->addWidget(BtnExporter);
    bas->addWidget(BtnImprimer);
    bas->addStretch(1);
    bas->addWidget(BitBtn1);
    principal->addLayout(bas);

    Relier(BtnAujourdhui, &QPushButton::clicked, this, [this] { Choisir(ChoixPeriode::Aujourdhui); });
    Relier(BtnSemaine, &QPushButton::clicked, this, [this] { Choisir(ChoixPeriode::CetteSemaine); });
    Relier(BtnMois, &QPushButton::clicked, this, [this] { Choisir(ChoixPeriode::CeMois); });
    Relier(BtnMoisDernier, &QPushButton::clicked, this, [this] { Choisir(ChoixPeriode::MoisDernier); });
    Relier(BtnAnnee, &QPushButton::clicked, this, [this] { Choisir(ChoixPeriode::CetteAnnee); });
    Relier(BtnActualiser, &QPushButton::clicked, this, [this] { BtnActualiserClick(); });
    Relier(BtnExporter, &QPushButton::clicked, this, [this] { BtnExporterClick(); });
    Relier(BtnImprimer, &QPushButton::clicked, this, [this] { BtnImprimerClick(); });
    Relier(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // The double-click runs through Executer, like the button handlers do through Relier.
    QObject::connect(TabJours, &QTableWidget::cellDoubleClicked, this,
                     [this](int ligne, int) { Executer([this, ligne] { TabJoursDoubleClick(ligne); }); });
    // A date typed, then Enter or another control: the summary follows.
    for (QDateEdit *champ : {DateDebut, DateFin})
        Relier(champ, &QDateEdit::editingFinished, this, [this] { DatesModifiees(); });
}

void TFenPeriode::keyPressEvent(QKeyEvent *evenement)
{
    // Enter in a date field ends the typing there; it does not close the
    // window through its OK button.
    const bool entree = evenement->key() == Qt::Key_Return || evenement->key() == Qt::Key_Enter;
    // Focus may be on the line edit inside the date field, hence the ancestor test.
    QWidget *focus = focusWidget();
    if (entree && focus &&
        (DateDebut->isAncestorOf(focus) || DateFin->isAncestorOf(focus) || focus == DateDebut || focus == DateFin)) {
        evenement->accept();
        return;
    }
    Fenetre::keyPressEvent(evenement);
}

void TFenPeriode::DatesModifiees()
{
    // Only a real change of range recomputes. A date field losing focus with the dates already
    // summed does nothing.
    if (DateDebut->date() != m_bilan.Debut || DateFin->date() != m_bilan.Fin)
        BtnActualiserClick();
}

void TFenPeriode::QuandFenAffichee()
{
    // The first showing opens on this month; a later one sums its range
    // again, the day files having grown since.
    if (!m_calcule) {
        Choisir(ChoixPeriode::CeMois);
        TabJours->setFocus();
    } else {
        BtnActualiserClick();
    }
}

void TFenPeriode::Choisir(ChoixPeriode choix)
{
    // The range is taken from today's date by Horloge.
    const Periode periode = PeriodeRapide(choix, Horloge::Maintenant().date());
    DateDebut->setDate(periode.Debut);
    DateFin->setDate(periode.Fin);
    BtnActualiserClick();
}

void TFenPeriode::BtnActualiserClick()
{
    QDate debut = DateDebut->date();
    QDate fin = DateFin->date();
    // Reversed dates are swapped and written back. For example, from 20/03 to 05/03 becomes 05/03
    // to 20/03.
    if (fin < debut) {
        std::swap(debut, fin);
        DateDebut->setDate(debut);
        DateFin->setDate(fin);
    }
    // The dialog shows only when the reading lasts.
    QProgressDialog progression(QStringLiteral("Lecture des fichiers du jour..."), QStringLiteral("Annuler"), 0, 1,
                                this);
    progression.setObjectName(QStringLiteral("Progression"));
    progression.setWindowTitle(QStringLiteral("Bilan de la période"));
    progression.setWindowModality(Qt::WindowModal);
    // Window-modal with a half-second delay. Auto close and reset are off, so reaching the maximum
    // does not hide or reset the dialog during the reading.
    progression.setMinimumDuration(500);
    progression.setAutoClose(false);
    progression.setAutoReset(false);
    m_bilan = CalculerBilanPeriode(QString(), debut, fin, [&progression](int fait, int total) {
        // The range is raised to at least one. With no files the range stays 0 to 1, not 0 to 0,
        // which the dialog would draw as a busy bar.
        if (progression.maximum() != std::max(total, 1))
            progression.setMaximum(std::max(total, 1));
        progression.setValue(fait);
        // The callback returns false once Annuler is pressed, and CalculerBilanPeriode receives
        // that value.
        return !progression.wasCanceled();
    });
    // The period's closes are added to the same m_bilan after the day files are summed.
    LireServicesPeriode(m_bilan);
    // From here on, a later showing recomputes this range instead of returning to this month.
    m_calcule = true;
    Afficher();
}

void TFenPeriode::Afficher()
{
    ::Afficher(LabelTotaux, TotauxPeriode(m_bilan).join(QStringLiteral("      ")));

    // Each warning adds one sentence. The label stays hidden when there are none.
    QStringList avis;
    if (m_bilan.Annule)
        avis.append(QStringLiteral("Lecture interrompue : seuls les fichiers lus sont comptés."));
    if (!m_bilan.Illisibles.isEmpty())
        avis.append(QStringLiteral("%1 fichier(s) illisible(s), non compté(s) : voir l'onglet « Fichiers illisibles ».")
                        .arg(m_bilan.Illisibles.size()));
    if (m_bilan.LignesDouteuses > 0)
        avis.append(QStringLiteral("%1 ligne(s) aux cases incomplètes ou illisibles, comptée(s) pour ce qu'elles "
                                   "disent.")
                        .arg(m_bilan.LignesDouteuses));
    if (!m_bilan.AvisServices.isEmpty())
        avis.append(m_bilan.AvisServices);
    LabelAvis->setText(avis.join(u' '));
    LabelAvis->setVisible(!avis.isEmpty());

    const QLocale francais = Francais();
    QList<std::pair<QString, SommePeriode>> jours;
    for (const JourPeriode &jour : std::as_const(m_bilan.Jours))
        jours.append({francais.toString(jour.Date, QStringLiteral("ddd dd/MM/yyyy")), jour.Somme});
    Remplir(TabJours, jours, m_bilan.Total);
    // Each day's tooltip lists its files, one per line.
    for (int r = 0; r < int(m_bilan.Jours.size()); ++r)
        TabJours->item(r, 0)->setToolTip(m_bilan.Jours[r].Fichiers.join(u'\n'));

    QList<std::pair<QString, SommePeriode>> postes;
    // Posts are numbered from 1 to NbPostes. Index 0 holds sessions whose post could not be read,
    // shown only when there are some.
    for (int n = 1; n <= NbPostes; ++n)
        postes.append({QStringLiteral("Poste %1").arg(n), m_bilan.Postes[size_t(n)]});
    if (m_bilan.Postes[0].Sessions > 0)
        postes.append({QStringLiteral("Poste illisible"), m_bilan.Postes[0]});
    Remplir(TabPostes, postes, m_bilan.Total);

    QList<std::pair<QString, SommePeriode>> profils;
    for (const ProfilPeriode &p : std::as_const(m_bilan.Profils))
        profils.append({p.Nom.isEmpty() ? QStringLiteral("(vide)") : p.Nom, p.Somme});
    Remplir(TabProfils, profils, m_bilan.Total);

    TabIllisibles->clearContents();
    TabIllisibles->setRowCount(int(m_bilan.Illisibles.size()));
    for (int r = 0; r < int(m_bilan.Illisibles.size()); ++r) {
        TabIllisibles->setItem(r, 0, CaseTableau(m_bilan.Illisibles[r].Fichier, false));
        TabIllisibles->setItem(r, 1, CaseTableau(m_bilan.Illisibles[r].Message, false));
    }
    // The count is added to the tab title, for example "Fichiers illisibles (2)".
    Onglets->setTabText(3, QStringLiteral("Fichiers &illisibles (%1)").arg(m_bilan.Illisibles.size()));

    TabServices->clearContents();
    TabServices->setRowCount(int(m_bilan.Services.size()));
    for (int r = 0; r < int(m_bilan.Services.size()); ++r) {
        const ServiceClos &s = m_bilan.Services[r];
        const ServiceCaisse &c = s.Chiffres;
        const QStringList textes = {QString::number(c.Numero),
                                    c.OuvertUtc ? TexteInstant(*c.OuvertUtc) : QString(),
                                    TexteInstant(s.ClosUtc),
                                    s.Operateur,
                                    QString::number(c.Seances),
                                    Montant(c.Centimes),
                                    Montant(c.CentimesAbonnes),
                                    Montant(s.Compte),
                                    (s.Ecart > 0 ? QStringLiteral("+") : QString()) + Montant(s.Ecart),
                                    s.Remarque};
        // A positive difference gets a leading "+". Figure columns and the difference use the
        // other two CaseTableau arguments.
        for (int col = 0; col < int(textes.size()); ++col)
            TabServices->setItem(r, col, CaseTableau(textes[col], col == 0 || (col >= 4 && col <= 8), col == 8));
    }
    // Like the unreadable files tab, the closes tab shows its count.
    Onglets->setTabText(4, QStringLiteral("Clô&tures (%1)").arg(m_bilan.Services.size()));

    RemplirGraphiques();
}

void TFenPeriode::RemplirGraphiques()
{
    // Both charts are rebuilt from m_bilan on every Afficher.
    for (auto [vue, graphique] :
         {std::pair{GraphRecette, GraphiqueRecette(m_bilan)}, std::pair{GraphHeures, GraphiqueHeures(m_bilan)}}) {
        QChart *ancien = vue->chart();
        vue->setChart(graphique);
        // setChart releases the previous chart to the caller, so it is deleted here.
        delete ancien;
    }
}

void TFenPeriode::BtnExporterClick()
{
    // Proposed name from the range. For example, March 2025 gives
    // "Bilan-01-03-2025-au-31-03-2025.csv".
    const QString propose = QStringLiteral("Bilan-%1-au-%2.csv")
                                .arg(m_bilan.Debut.toString(QStringLiteral("dd-MM-yyyy")),
                                     m_bilan.Fin.toString(QStringLiteral("dd-MM-yyyy")));
    const std::optional<QString> nom = Dialogues().EnregistrerFichier(
        this, QStringLiteral("Exporter le bilan de la période"), QStringLiteral("Fichiers CSV (*.csv)"), propose);
    if (!nom)
        return;
    // Exports m_bilan as last computed, not the dates now typed in the fields.
    ExporterBilanPeriode(*nom, m_bilan);
}

QImage TFenPeriode::ImageGraphique(QChart *graphique, const QSize &taille, qreal echelle)
{
    QGraphicsScene scene;
    // White paper, not the screen's shaded background.
    graphique->setBackgroundVisible(false);
    // The scene takes the chart and deletes it when the scene ends at the end of this function.
    scene.addItem(graphique);
    graphique->resize(taille);
    // The chart lays itself out on the events its resizing posted.
    QCoreApplication::sendPostedEvents();
    // Pixel size is the logical size times the scale. For example, 680×260 at 4.0 gives a
    // 2720×1040 image.
    QImage image((QSizeF(taille) * echelle).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter peintre(&image);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setRenderHint(QPainter::TextAntialiasing);
    // The whole logical chart rectangle is stretched onto the image, which scales it up.
    scene.render(&peintre, QRectF(image.rect()), QRectF(QPointF(0, 0), QSizeF(taille)));
    peintre.end();
    return image;
}

void TFenPeriode::BtnImprimerClick()
{
    // No copy count means the print dialog was cancelled.
    const std::optional<int> copies = Imprimante().DialogueImpression(this);
    if (!copies)
        return;
    // Drawn for paper, wider than on the screen: every day's bar keeps room.
    const QImage recette = ImageGraphique(GraphiqueRecette(m_bilan), QSize(680, 260), 4.0);
    // New charts are made for paper, since the on-screen ones belong to their views.
    // ImageGraphique's scene disposes of the new ones.
    const QImage heures = ImageGraphique(GraphiqueHeures(m_bilan), QSize(680, 230), 4.0);
    const EtatJournee &etat = Etat();
    // Font face, size and style come from the shared day state.
    ImprimerBilanPeriode(Imprimante(), m_bilan, recette, heures, etat.PoliceNom, etat.PoliceTaille, etat.PoliceStyle,
                         *copies);
}

void TFenPeriode::BitBtn1Click()
{
    hide();
}

void TFenPeriode::TabJoursDoubleClick(int ligne)
{
    // The Total row has index Jours.size(), so it is out of range and does nothing, as does a day
    // with no files.
    if (ligne < 0 || ligne >= int(m_bilan.Jours.size()) || m_bilan.Jours[ligne].Fichiers.isEmpty())
        return;
    const JourPeriode &jour = m_bilan.Jours[ligne];
    // The last of the day's file names, used only when the day has one file.
    const QString nom = jour.Fichiers.last();
    // A day run in several starts: its row counts the sessions of each
    // file, so the operator picks the one to see among them.
    if (jour.Fichiers.size() > 1) {
        // With several files, the dialog's filter lists that day's file names, and the chosen path
        // is opened as the dialog returns it.
        const std::optional<QString> choisi = Dialogues().OuvrirFichier(
            this, QStringLiteral("Fichiers du %1").arg(jour.Date.toString(u"d/M/yyyy")),
            QStringLiteral("Bilans du %1 (%2)").arg(jour.Date.toString(u"d/M/yyyy"), jour.Fichiers.join(u' ')));
        if (!choisi)
            return;
        FenBilanC->ConsulterFichier(*choisi);
        return;
    }
    // A single file is prefixed with the period's folder when one is set. An empty folder keeps
    // the bare name.
    FenBilanC->ConsulterFichier(m_bilan.Dossier.isEmpty() ? nom : m_bilan.Dossier + u'/' + nom);
}
