#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

// Text files with the run-time library's rules: lines end with CR (an LF
// right after it is passed over, a lone LF is an ordinary character), a
// Ctrl-Z byte ends the readable text, and reading past the end gives an empty
// line or 0 without error. Every failure raises ErreurES; the file is closed
// before the error leaves.

class LecteurTexte
{
public:
    // Opens the file for reading; a name without folder is relative to the
    // current working directory.
    explicit LecteurTexte(const QString &nom);
    ~LecteurTexte();
    LecteurTexte(const LecteurTexte &) = delete;
    LecteurTexte &operator=(const LecteurTexte &) = delete;

    // The characters before the next CR, at most `max` of them when max >= 0
    // (the rest of the line is passed over); the line end is passed over.
    // At the end of the file: an empty text.
    QString LireLigne(qsizetype max = -1);
    // The same line as bytes of the file, without a copy when the line lies
    // whole in the buffer: the view lasts until the next read. False, with
    // nothing read, at the end of the readable text (where Fin() is true).
    bool LireLigneVue(QByteArrayView &ligne, qsizetype max = -1)
    {
        // Inline for the common case: the line, its CR and the byte after it
        // in the buffer (looking further would refill it under the view),
        // before any Ctrl-Z.
        const char *donnees = m_tampon.constData();
        const char *debut = donnees + m_pos;
        const char *finTexte = donnees + std::min(m_tampon.size(), m_finTexte);
        const char *cr = debut < finTexte
            ? static_cast<const char *>(std::memchr(debut, '\r', static_cast<size_t>(finTexte - debut)))
            : nullptr;
        if (cr && cr + 1 < donnees + m_tampon.size()) {
            const qsizetype longueur = cr - debut;
            m_pos += longueur + (cr[1] == '\n' ? 2 : 1);
            ligne = QByteArrayView(debut, max >= 0 ? std::min(longueur, max) : longueur);
            return true;
        }
        return LireLigneVueCopiee(ligne, max);
    }

    // A token: characters of code 32 or less are skipped (line ends too),
    // then at most 32 characters up to the next such character. At the end of
    // the file: 0. A token that is not an integer: ErreurES 106.
    std::int32_t LireEntier();
    // Same for a real number (token of at most 64 characters).
    double LireReel();
    // Passes over everything up to and including the next CR, and an LF right
    // after it.
    void PasserLigne();

    bool Fin();
    // Closes the file, checking the outcome.
    void Fermer();

private:
    QByteArray LireJeton(int max);
    void LireOctetsLigne(QByteArray &ligne, qsizetype max);
    bool LireLigneVueCopiee(QByteArrayView &ligne, qsizetype max);
    bool Remplir();
    int Regarder();
    void Avancer() { ++m_pos; }

    int m_fd = -1;
    QString m_nom;
    QByteArray m_tampon;
    QByteArray m_ligne; // a line that runs past the buffer, for LireLigneVue
    qsizetype m_finTexte = 0; // first Ctrl-Z in the buffer, or its size
    qsizetype m_pos = 0;
    bool m_fin = false;
};

// Replaces a file atomically: the lines are written to a temporary file
// beside it, flushed to the disk, then renamed over the old one. A failure at
// any step leaves the previous complete file in place. An existing file that
// may not be written (read-only, a directory) is refused as it would be by a
// direct write.
class EcrivainTexte
{
public:
    explicit EcrivainTexte(const QString &nom);
    ~EcrivainTexte();
    EcrivainTexte(const EcrivainTexte &) = delete;
    EcrivainTexte &operator=(const EcrivainTexte &) = delete;

    // Appends the text in the ANSI code page followed by CR LF.
    void EcrireLigne(QStringView texte);
    // Appends lines already in the ANSI code page, their CR LF included.
    void EcrireOctets(QByteArrayView octets);
    // Writes, flushes, closes and renames; raises ErreurES on failure.
    void Valider();

private:
    void Nettoyer() noexcept;

    QString m_nom;
    QByteArray m_contenu;
    // The temporary file while Valider runs.
    QByteArray m_temp;
    int m_fdTemp = -1;
};

// Appends the text in the ANSI code page followed by CR LF, as EcrireLigne
// writes it: for lines built ahead of a save.
void AjouterLigneAnsi(QByteArray &octets, QStringView texte);

// Whether a file of that name exists, a link counted even when it leads
// nowhere. A bad name and any failure but absence raise ErreurES.
bool FichierExiste(const QString &nom);

// Raises the error a direct write to the existing file `nom` would meet
// (read-only, a directory); a missing file or a dangling link passes.
void VerifierReecriture(const QString &nom);

// Gives the file `de` the name `vers` as well, never replacing `vers`: false
// when `vers` exists. A hard link keeps `de` whole under its own name; a file
// system without hard links gets a rename instead.
bool GarderSousAutreNom(const QString &de, const QString &vers);

// Gives the file `de` the name `vers` instead, never replacing `vers`: false
// when `vers` exists. Raises ErreurES.
bool DeplacerSansRemplacer(const QString &de, const QString &vers);
// The first of "<base>-1<ext>", "<base>-2<ext>"... of `nom` ("Bil-5-3-2004.txt"
// -> "Bil-5-3-2004-1.txt") that `prendre` accepts (false: the name is taken);
// raises ErreurES when none is free.
QString PremierNomLibre(const QString &nom, const std::function<bool(const QString &)> &prendre);

// Removes the file; a missing file is no failure. Raises ErreurES.
void SupprimerFichier(const QString &nom);

// Seam for tests and fault drills: called before each system operation on a
// file with its step and name; a non-zero return is taken as the errno of a
// failure of that step.
namespace Pannes {
enum class Etape { Ouverture, Lecture, Ecriture, Synchronisation, Fermeture, Renommage };
using Injecteur = std::function<int(Etape, const QString &nom)>;
void Definir(Injecteur injecteur);
void Retirer();
int Verifier(Etape etape, const QString &nom);
}
