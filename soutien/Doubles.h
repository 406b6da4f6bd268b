#pragma once

#include "toolkit/Boites.h"
#include "toolkit/Dialogues.h"
#include "toolkit/Guide.h"
#include "toolkit/Imprimante.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Records every box instead of showing it; answers from a queue (OK when the
// queue is empty). A box stays in `montrees` until the test acknowledges it:
// the fixture fails a test that ends with a box nobody looked at.
class BoitesTest : public IBoites
{
public:
    struct Boite
    {
        GenreBoite genre;
        QString titre;
        QString texte;
    };
    bool Montrer(GenreBoite genre, QWidget *parent, const QString &titre, const QString &texte) override;

    // The test has checked every box shown so far.
    void Acquitter() { montrees.clear(); }
    // The texts of the boxes shown so far, for the test to compare; they
    // count as checked.
    QStringList Prendre();

    QList<Boite> montrees;
    QList<bool> reponses;
};

// Answers the file and font dialogs from queues (cancel when empty) and keeps
// what each was opened with.
class DialoguesTest : public IDialogues
{
public:
    std::optional<QString> OuvrirFichier(QWidget *parent, const QString &titre, const QString &filtre) override;
    std::optional<QFont> ChoisirPolice(QWidget *parent, const QFont &initiale) override;
    std::optional<QString> EnregistrerFichier(QWidget *parent, const QString &titre, const QString &filtre,
                                              const QString &nomPropose) override;

    QList<std::optional<QString>> fichiers;
    // The save dialog's answers, and what it was opened with.
    QList<std::optional<QString>> enregistrements;
    QStringList titresEnregistrement;
    QStringList filtresEnregistrement;
    QStringList nomsProposes;
    QList<std::optional<QFont>> polices;
    QStringList titresFichier;
    QStringList filtresFichier;
    QList<QFont> policesInitiales;
};

// Records the addresses the program would open in the browser; answers
// `ouvert`.
class NavigateurTest : public INavigateur
{
public:
    bool Ouvrir(const QUrl &adresse) override
    {
        adresses.append(adresse);
        return ouvert;
    }

    QList<QUrl> adresses;
    bool ouvert = true;
};

// Passes everything to a real printer and counts the pages; its print
// dialog answers one copy. Tests override a call to look at what goes by.
struct ImprimanteRelais : IImprimante
{
    IImprimante &cible;
    int pages = 0;
    explicit ImprimanteRelais(IImprimante &imprimante)
        : cible(imprimante)
    {}
    std::optional<int> DialogueImpression(QWidget *) override { return 1; }
    void Commencer() override
    {
        cible.Commencer();
        pages = 1;
    }
    void NouvellePage() override
    {
        cible.NouvellePage();
        ++pages;
    }
    void Terminer() override { cible.Terminer(); }
    int HauteurPage() override { return cible.HauteurPage(); }
    void DefinirPolice(const QString &nom, int points, unsigned style) override
    {
        cible.DefinirPolice(nom, points, style);
    }
    void Ecrire(int x, int y, const QString &texte) override { cible.Ecrire(x, y, texte); }
    int LargeurPage() override { return cible.LargeurPage(); }
    QSize TailleTexte(const QString &texte) override { return cible.TailleTexte(texte); }
    void DessinerImage(const QRect &place, const QImage &image) override { cible.DessinerImage(place, image); }
    bool SortieFichier() const override { return cible.SortieFichier(); }
};

// Records every document, page and text instead of printing.
class ImprimanteTest : public IImprimante
{
public:
    struct Texte
    {
        int page;
        int x;
        int y;
        QString texte;
        QString police;
        int points;
        unsigned style;
    };
    struct Image
    {
        int page;
        QRect place;
        QImage image;
    };
    struct Document
    {
        int pages = 1;
        QList<Texte> textes;
        QList<Image> images;
        bool termine = false;
    };

    std::optional<int> DialogueImpression(QWidget *parent) override;
    void Commencer() override;
    void NouvellePage() override;
    void Terminer() override;
    int HauteurPage() override { return hauteurPage; }
    void DefinirPolice(const QString &nom, int points, unsigned style) override;
    void Ecrire(int x, int y, const QString &texte) override;
    int LargeurPage() override { return largeurPage; }
    // About 600 dpi: a character 4 pixels wide per point of the font, a line
    // 12 pixels high per point.
    QSize TailleTexte(const QString &texte) override;
    void DessinerImage(const QRect &place, const QImage &image) override;

    // Answer of the print dialog: the copies, or nullopt for cancel.
    std::optional<int> copies = 1;
    int hauteurPage = 3300;
    int largeurPage = 2400;
    int dialoguesMontres = 0;
    QList<Document> documents;

private:
    QString m_police;
    int m_points = 0;
    unsigned m_style = 0;
};
