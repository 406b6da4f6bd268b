/*
 * Implements the recording test doubles: each call appends what it receives to public lists the
 * test inspects, and answers from queues the test fills beforehand. The printer double groups
 * texts and images into documents; page, text and image calls made before Commencer are ignored.
 */
#include "Doubles.h"

bool BoitesTest::Montrer(GenreBoite genre, QWidget *, const QString &titre, const QString &texte)
{
    montrees.append({genre, titre, texte});
    // Each queued answer is used once, in order; when the queue is empty the answer is true.
    return reponses.isEmpty() ? true : reponses.takeFirst();
}

QStringList BoitesTest::Prendre()
{
    QStringList textes;
    for (const Boite &boite : std::as_const(montrees))
        textes << boite.texte;
    Acquitter();
    return textes;
}

std::optional<QString> DialoguesTest::OuvrirFichier(QWidget *, const QString &titre, const QString &filtre)
{
    titresFichier.append(titre);
    filtresFichier.append(filtre);
    // An empty queue answers nullopt, which the caller takes as cancel.
    return fichiers.isEmpty() ? std::nullopt : fichiers.takeFirst();
}

std::optional<QFont> DialoguesTest::ChoisirPolice(QWidget *, const QFont &initiale)
{
    policesInitiales.append(initiale);
    return polices.isEmpty() ? std::nullopt : polices.takeFirst();
}

std::optional<QString> DialoguesTest::EnregistrerFichier(QWidget *, const QString &titre, const QString &filtre,
                                                         const QString &nomPropose)
{
    titresEnregistrement.append(titre);
    filtresEnregistrement.append(filtre);
    nomsProposes.append(nomPropose);
    return enregistrements.isEmpty() ? std::nullopt : enregistrements.takeFirst();
}

std::optional<int> ImprimanteTest::DialogueImpression(QWidget *)
{
    ++dialoguesMontres;
    // Returns the same `copies` every time and counts each opening.
    return copies;
}

void ImprimanteTest::Commencer()
{
    // A new document starts on page 1, its default.
    documents.append(Document{});
}

void ImprimanteTest::NouvellePage()
{
    if (!documents.isEmpty())
        ++documents.last().pages;
}

void ImprimanteTest::Terminer()
{
    if (!documents.isEmpty())
        documents.last().termine = true;
}

void ImprimanteTest::DefinirPolice(const QString &nom, int points, unsigned style)
{
    m_police = nom;
    m_points = points;
    m_style = style;
}

void ImprimanteTest::Ecrire(int x, int y, const QString &texte)
{
    if (documents.isEmpty())
        return;
    // Each text is stamped with the current page and the font from the last DefinirPolice; that
    // font carries over into later documents.
    documents.last().textes.append({documents.last().pages, x, y, texte, m_police, m_points, m_style});
}

QSize ImprimanteTest::TailleTexte(const QString &texte)
{
    // Points of zero or less count as 1, as before any DefinirPolice. For example, "abc" at 10
    // points gives 120 × 120.
    const int points = m_points > 0 ? m_points : 1;
    return {int(texte.size()) * points * 4, points * 12};
}

void ImprimanteTest::DessinerImage(const QRect &place, const QImage &image)
{
    if (documents.isEmpty())
        return;
    documents.last().images.append({documents.last().pages, place, image});
}
