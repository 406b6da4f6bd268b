#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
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
    // current working directory. Only a regular file is read: a name that
    // leads to anything else (a folder, a device, a FIFO, a socket) is
    // refused with "Accès au fichier refusé" before any read.
    explicit LecteurTexte(const QString &nom);
    ~LecteurTexte();
    LecteurTexte(const LecteurTexte &) = delete;
    LecteurTexte &operator=(const LecteurTexte &) = delete;

    // The characters before the next CR, at most `max` of them when max >= 0
    // (the rest of the line is passed over); the line end is passed over.
    // At the end of the file: an empty text.
    QString LireLigne(qsizetype max = -1);
    // The same line as bytes of the file into `sortie`, which has room for
    // `max` bytes, without decoding: returns the number of bytes kept.
    qsizetype LireLigne(char *sortie, qsizetype max);
    // At most the first `max` characters of the line. A line no longer than
    // that is read whole, its end passed over, and `complete` is true; from a
    // longer one nothing more is read, and `complete` is false.
    QString LireDebutLigne(qsizetype max, bool &complete);

    // A token: characters of code 32 or less are skipped (line ends too),
    // then at most 32 characters up to the next such character. At the end of
    // the file: 0. A token that is not an integer, or more than BlancsMax
    // characters to skip before it: ErreurES 106.
    std::int32_t LireEntier();
    // Same for a real number (token of at most 64 characters).
    double LireReel();
    // Passes over everything up to and including the next CR, and an LF right
    // after it.
    void PasserLigne();

    bool Fin();
    // Closes the file, checking the outcome.
    void Fermer();

    // Bytes passed so far, and the file's size when it was opened: how far a
    // long reading has gone.
    qint64 Position() const { return m_lus - (m_tampon.size() - m_pos); }
    qint64 Taille() const { return m_taille; }

    // No head of a day file has more than a blank or two before a number; a
    // file of nothing but blanks (a sparse file, all NULs) is not read to
    // its end to find one.
    static constexpr qint64 BlancsMax = qint64(1) << 20;

private:
    QByteArray LireJeton(int max);
    template <typename Morceau> void ParcourirLigne(Morceau &&morceau);
    void LireOctetsLigne(QByteArray &ligne, qsizetype max);
    bool Remplir();
    int Regarder();
    void Avancer() { ++m_pos; }

    int m_fd = -1;
    QString m_nom;
    QByteArray m_tampon;
    qsizetype m_pos = 0;
    bool m_fin = false;
    qint64 m_lus = 0;
    qint64 m_taille = 0;
};

// Replaces a file atomically: the lines are written to a temporary file
// beside it, flushed to the disk, then renamed over the old one. A failure at
// any step leaves the previous complete file in place. An existing file that
// may not be written (read-only) is refused as it would be by a direct
// write, and so is a name that leads to anything but a regular file (a
// directory, a device, a FIFO): such a node is never replaced. Through a
// symbolic link, the file it leads to is replaced and the link stays. A
// replaced file keeps its mode; a new one gets 0666 less the umask.
class EcrivainTexte
{
public:
    // What to do with an existing file that may be written in a folder that
    // takes no temporary file (the program may not create files there).
    enum class DossierFerme {
        Refuser,        // "Accès au fichier refusé": the file stays whole
        EcrireSurPlace, // emptied and written again, then synced
    };

    explicit EcrivainTexte(const QString &nom, DossierFerme dossierFerme = DossierFerme::Refuser);
    ~EcrivainTexte();
    EcrivainTexte(const EcrivainTexte &) = delete;
    EcrivainTexte &operator=(const EcrivainTexte &) = delete;

    // Appends the text in the ANSI code page followed by CR LF.
    void EcrireLigne(QStringView texte);
    // Appends lines already in the ANSI code page, their CR LF included.
    void EcrireOctets(QByteArrayView octets);
    // For a secret (a key, a token): the file gets mode 0600 whatever it had,
    // and so does its temporary file from its creation.
    void RendrePrive() { m_prive = true; }
    // Writes, flushes, closes and renames; raises ErreurES on failure.
    void Valider();

private:
    void Nettoyer() noexcept;
    void EcrireSurPlace(const QByteArray &cible);

    QString m_nom;
    DossierFerme m_dossierFerme;
    bool m_prive = false;
    QByteArray m_contenu;
    // The temporary file while Valider runs.
    QByteArray m_temp;
    int m_fdTemp = -1;
};

// Replaces a small file atomically even on a full disk. Its spare `reserve`
// holds TailleReserve bytes allocated beforehand: the text goes into the
// spare in place, followed by a Ctrl-Z (the end of readable text) and zeros,
// is synced, and the two names are swapped in one step, so that the old file
// is the next spare. Without a spare, or a text longer than it, or where the
// file system cannot swap names: the replacement of EcrivainTexte. Raises
// ErreurES.
void RemplacerParReserve(const QString &nom, const QString &reserve, const QByteArray &octets);
constexpr qint64 TailleReserve = 16 * 1024;
// Makes the spare when it is missing; false when the folder refuses it.
bool PreparerReserve(const QString &reserve);

// Appends the text in the ANSI code page followed by CR LF, as EcrireLigne
// writes it: for lines built ahead of a save.
void AjouterLigneAnsi(QByteArray &octets, QStringView texte);

// Whether a file of that name exists, a link counted even when it leads
// nowhere. A bad name and any failure but absence raise ErreurES.
bool FichierExiste(const QString &nom);
// The same, following links: a dangling link leads to no file.
bool CibleExiste(const QString &nom);

// The names in the folder `dossier` (empty: the working folder) that begin
// with `debut` and end with `fin`, of the regular files and of the links that
// lead to one, as QDir::Files lists them, in the folder's order. The type
// comes with each name; only a link or a name of unknown type is looked up.
// A folder that cannot be read lists nothing.
QStringList FichiersDuDossier(const QString &dossier, QByteArrayView debut, QByteArrayView fin);

// What a name leads to, links followed: nothing (a dangling link too), a
// regular file, a folder, or anything else (a device, a FIFO, a socket),
// which must never be opened. Any failure but absence raises ErreurES.
enum class NatureNom { Absent, Fichier, Dossier, Autre };
NatureNom NatureCible(const QString &nom);

// Raises the error a direct write to the existing file `nom` would meet
// (read-only; a directory, a device or a FIFO: not a regular file); a missing
// file or a dangling link passes.
void VerifierReecriture(const QString &nom);

// Gives the file `de` the name `vers` as well, never replacing `vers`: false
// when `vers` exists. A hard link keeps `de` whole under its own name; a file
// system without hard links gets a rename instead. When `de` is a symbolic
// link, `vers` becomes a copy of what the link leads to, with its mode, so
// that replacing that file later leaves the copy as it was.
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
} // namespace Pannes
