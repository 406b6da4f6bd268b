// Files that are not what they claim to be: day files and tariff files with a
// lying head, binary content, NUL bytes, a 10 MB line, other line ends, a
// Ctrl-Z, bytes the code page leaves undefined. Each is consulted and printed
// (day files) or read and used by an accounting (tariff files) through the
// real windows; each gives its error or its tolerant reading, in bounded time
// and with memory in proportion to the file.

#include "Banc.h"

#include "app/TFenPrincipale.h"
#include "bilan/LectureBilan.h"
#include "bilan/TFenBilan.h"
#include "bilan/TFenBilanC.h"
#include "postes/TPoste.h"
#include "runtime/Conversion.h"
#include "runtime/Erreur.h"
#include "state/EtatJournee.h"
#include "tarifs/Prix.h"
#include "tarifs/TFenConfig.h"
#include "toolkit/GrilleTexte.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Under the sanitizers everything runs several times slower, and redzones,
// shadow memory and the quarantine of freed blocks keep more memory resident.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 LimiteMs = 15000;
constexpr qint64 FacteurMemoire = 3;
#else
constexpr qint64 LimiteMs = 5000;
constexpr qint64 FacteurMemoire = 1;
#endif

const QByteArray Exemple = "2\r\n6\r\n9000\r\n0\r\n 1.26166666666666E+0002\r\n"
                           "         3\r\n  9  h 5  mn 3  s\r\n  10  h 20  mn 45  s\r\n"
                           "               76\r\n      Simple\r\n          126.17\r\n";
const QStringList CellulesExemple = {"         3",        "  9  h 5  mn 3  s", "  10  h 20  mn 45  s",
                                     "               76", "      Simple",      "          126.17"};
const QString Six(6, u' ');
const QString Zero = QStringLiteral("0 h 0 mn.");
const QString MessageSaisie = QStringLiteral("Saisie numérique incorrecte.");
constexpr qsizetype DixMo = 10 * 1024 * 1024;

// The bytes of a literal that holds NULs.
template <qsizetype N> QByteArray Octets(const char (&texte)[N])
{
    return QByteArray(texte, N - 1);
}

QByteArray Tete(const QByteArray &r, const QByteArray &c)
{
    return r + "\r\n" + c + "\r\n0\r\n0\r\n 0.00000000000000E+0000\r\n";
}

QByteArray Lignes(int n)
{
    QByteArray octets;
    for (int i = 0; i < n; ++i)
        octets += 'a' + QByteArray::number(i) + "\r\n";
    return octets;
}

QStringList Noms(int n)
{
    QStringList noms;
    for (int i = 0; i < n; ++i)
        noms << u'a' + QString::number(i);
    return noms;
}

// A picture renamed to .txt: the PNG signature, then bytes from a fixed seed.
QByteArray Binaire(qsizetype taille, quint32 graine)
{
    QByteArray octets("\x89PNG\r\n\x1a\n", 8);
    QRandomGenerator alea(graine);
    while (octets.size() < taille)
        octets += char(alea.bounded(256));
    return octets;
}

// Bytes from a fixed seed with no Ctrl-Z, which would end the file at once.
QByteArray Bruit(qsizetype taille, quint32 graine)
{
    QByteArray octets(taille, Qt::Uninitialized);
    QRandomGenerator alea(graine);
    for (char &octet : octets) {
        octet = char(alea.bounded(256));
        if (octet == '\x1a')
            octet = '\x1b';
    }
    return octets;
}

QString Ecrire(const Banc &banc, const QString &nom, const QByteArray &octets)
{
    const QString chemin = QDir(banc.Dossier()).filePath(nom);
    Banc::EcrireFichier(chemin, octets);
    return chemin;
}

GrilleTexte *Grille()
{
    return Banc::Controle<GrilleTexte>(FenBilanC, QStringLiteral("TabBilanC"));
}

// The data cells of the consultation grid, row after row, of its first
// 1000 rows at most (a lying head gives a million).
QStringList Cellules()
{
    QStringList cellules;
    for (int r = 1; r < std::min(Grille()->NbLignes(), 1001); ++r)
        for (int c = 0; c < Grille()->NbColonnes(); ++c)
            cellules << Grille()->Cellule(c, r);
    return cellules;
}

// `cellules` followed by the empty cells of the rows past the file's end, as
// Cellules() gives them.
QStringList Completees(QStringList cellules)
{
    const qsizetype total = qsizetype(std::min(Grille()->NbLignes() - 1, 1000)) * Grille()->NbColonnes();
    while (cellules.size() < total)
        cellules << QString();
    return cellules;
}

// Whether every cell of the grid's last row is empty.
bool DerniereLigneVide()
{
    for (int c = 0; c < Grille()->NbColonnes(); ++c)
        if (!Grille()->Cellule(c, Grille()->NbLignes() - 1).isEmpty())
            return false;
    return true;
}

QStringList Etiquettes()
{
    return {Banc::Texte(FenBilanC, QStringLiteral("LabelTTC")), Banc::Texte(FenBilanC, QStringLiteral("LabelTTI")),
            Banc::Texte(FenBilanC, QStringLiteral("LabelSommeC"))};
}

QStringList Boites(const Banc &banc)
{
    QStringList textes;
    for (const BoitesTest::Boite &boite : banc.boites.montrees)
        textes << (boite.genre == GenreBoite::Erreur ? QString() : QStringLiteral("not an error: ")) + boite.texte;
    return textes;
}

// "&Consultation" of the balance window; the time it took.
qint64 Consulter(Banc &banc, const QString &chemin)
{
    if (!FenBilan->isVisible())
        Banc::Cliquer(FenPrincipale, QStringLiteral("BoutBilan"));
    banc.dialogues.fichiers.append(chemin);
    QElapsedTimer chrono;
    chrono.start();
    Banc::Cliquer(FenBilan, QStringLiteral("BtnConsult"));
    return chrono.elapsed();
}

// "&Impression" of the consultation window, shown first if a failed
// consultation left it hidden (it prints the file chosen last all the same).
qint64 Imprimer()
{
    if (!FenBilanC->isVisible())
        FenBilanC->Montrer();
    QElapsedTimer chrono;
    chrono.start();
    Banc::Cliquer(FenBilanC, QStringLiteral("BtnImpression"));
    return chrono.elapsed();
}

// The body lines of the one printed document: the texts between the column
// header and the three totals.
QStringList Corps(const Banc &banc)
{
    if (banc.imprimante.documents.size() != 1)
        return {QStringLiteral("documents: %1").arg(banc.imprimante.documents.size())};
    QStringList textes;
    for (const ImprimanteTest::Texte &t : banc.imprimante.documents[0].textes)
        textes << t.texte;
    return textes.mid(3, textes.size() - 6);
}

QStringList Totaux(const Banc &banc)
{
    if (banc.imprimante.documents.size() != 1)
        return {};
    QStringList textes;
    for (const ImprimanteTest::Texte &t : banc.imprimante.documents[0].textes)
        textes << t.texte;
    return textes.mid(textes.size() - 3);
}

void Reinitialiser(int n)
{
    if (!Postes[n]->isVisible())
        Banc::Cliquer(FenPrincipale, QStringLiteral("Button%1").arg(n));
    Banc::Cliquer(Postes[n], QStringLiteral("BoutReinit"));
}

void Comptabiliser(int n)
{
    if (!Postes[n]->isVisible())
        Banc::Cliquer(FenPrincipale, QStringLiteral("Button%1").arg(n));
    Banc::Cliquer(Postes[n], QStringLiteral("BoutCompt"));
}

// A value of /proc/self/status, in bytes.
qint64 Statut(const QByteArray &cle)
{
    QFile fichier(QStringLiteral("/proc/self/status"));
    if (!fichier.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &ligne : fichier.readAll().split('\n')) {
        if (ligne.startsWith(cle + ':'))
            return ligne.mid(cle.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// A name that is not a regular file, or a regular file that never gives a
// number.
enum class Hostile {
    LienPeripherique, // a link to a device node
    Fifo,
    Dossier,
    DevZero,  // a link to /dev/zero (for a save, to a node of the same device)
    Creux,    // a sparse file of 1 GB: NUL bytes only
    LienJour, // a link to a day file: a regular file, read through the link
};

// Made under `chemin`, its other nodes in `dossier`; false when the system
// refuses (a device node needs the right to make one).
bool CreerHostile(Hostile genre, const QString &dossier, const QString &chemin, bool pourEcrire)
{
    const QByteArray nom = QFile::encodeName(chemin);
    const auto noeud = [&](const char *nomNoeud, unsigned mineur) {
        const QByteArray cible = QFile::encodeName(QDir(dossier).filePath(QLatin1String(nomNoeud)));
        if (::access(cible.constData(), F_OK) != 0 &&
            ::mknod(cible.constData(), S_IFCHR | 0666, makedev(1, mineur)) != 0)
            return false;
        return ::symlink(cible.constData(), nom.constData()) == 0;
    };
    switch (genre) {
    case Hostile::LienPeripherique:
        return noeud("peripherique", 3);
    case Hostile::Fifo:
        return ::mkfifo(nom.constData(), 0666) == 0;
    case Hostile::Dossier:
        return QDir().mkdir(chemin);
    case Hostile::DevZero:
        // Never a real device for a save: a failed refusal would replace it.
        return pourEcrire ? noeud("zero", 5) : ::symlink("/dev/zero", nom.constData()) == 0;
    case Hostile::Creux: {
        const int fd = ::open(nom.constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        const bool fait = fd >= 0 && ::ftruncate(fd, off_t(1) << 30) == 0;
        if (fd >= 0)
            ::close(fd);
        return fait;
    }
    case Hostile::LienJour: {
        const QString jour = QDir(dossier).filePath(QStringLiteral("jour-lie.txt"));
        Banc::EcrireFichier(jour, Exemple);
        return ::symlink(QFile::encodeName(jour).constData(), nom.constData()) == 0;
    }
    }
    return false;
}

// The kind of node under a name, links not followed, and of what it leads to.
QString Nature(const QString &chemin)
{
    const QByteArray nom = QFile::encodeName(chemin);
    const auto genre = [](mode_t mode) {
        return S_ISREG(mode) ? "file"
            : S_ISDIR(mode)  ? "folder"
            : S_ISCHR(mode)  ? "device"
            : S_ISFIFO(mode) ? "fifo"
            : S_ISLNK(mode)  ? "link"
                             : "other";
    };
    struct stat lien = {};
    struct stat cible = {};
    if (::lstat(nom.constData(), &lien) != 0)
        return QStringLiteral("none");
    QString nature = QLatin1String(genre(lien.st_mode));
    if (S_ISLNK(lien.st_mode))
        nature += QStringLiteral(" to ") +
            (::stat(nom.constData(), &cible) == 0 ? QLatin1String(genre(cible.st_mode)) : QLatin1String("nothing"));
    return nature;
}

// Kills this test program when an operation blocks (a FIFO opened for
// reading waits for a writer): ctest then reports the hang as a failure
// instead of waiting for its own time-out.
class ChienDeGarde
{
public:
    explicit ChienDeGarde(unsigned secondes) { ::alarm(secondes); }
    ~ChienDeGarde() { ::alarm(0); }
};

// Brings the peak resident size back to the current one.
bool RemettreCrete()
{
    QFile fichier(QStringLiteral("/proc/self/clear_refs"));
    return fichier.open(QIODevice::WriteOnly) && fichier.write("5") == 1;
}

} // namespace

Q_DECLARE_METATYPE(Hostile)

class TestEntreesInvalides : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void consultation_data();
    void consultation();
    void tolerance_data();
    void tolerance();
    void tarifs_data();
    void tarifs();
    void nomsHostiles_data();
    void nomsHostiles();
    void memoire_data();
    void memoire();
};

// Day files with a known reading: the error box of the consultation and of
// the print, or the grid, the labels and the printed lines.
void TestEntreesInvalides::consultation_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QString>("erreur");
    QTest::addColumn<int>("lignes");
    QTest::addColumn<int>("colonnes");
    QTest::addColumn<QStringList>("cellules");
    QTest::addColumn<QStringList>("etiquettes");
    QTest::addColumn<QStringList>("corps");

    const QStringList zeros = {Zero, Zero, QStringLiteral("0.00 DA")};
    const QStringList exemple = {QStringLiteral("2 h 30 mn."), Zero, QStringLiteral("126.17 DA")};
    const QString ligneExemple = Six + CellulesExemple.join(Six);
    const auto erreur = [](const char *nom, const QByteArray &contenu) {
        QTest::newRow(nom) << contenu << MessageSaisie << 0 << 0 << QStringList() << QStringList() << QStringList();
    };

    // Lying heads: the rows past the end of the file are empty, on the screen
    // up to a bound, on paper up to the report's 2000 lines.
    QTest::newRow("2000000000 rows") << Tete("2000000000", "6") + Lignes(12) << QString() << int(LignesMaxBilan + 1)
                                     << 6 << Noms(12) << zeros
                                     << QStringList(
                                            {Six + Noms(12).mid(0, 6).join(Six), Six + Noms(12).mid(6).join(Six)}) +
            QStringList(1998, QString(6 * 6, u' '));
    QTest::newRow("-2147483648 rows") << Tete("-2147483648", "6") + Lignes(6) << QString() << 1 << 6 << QStringList()
                                      << zeros << QStringList();
    // One cell a row on the screen; an empty line a row on paper.
    QTest::newRow("-6 columns") << Tete("3", "-6") + Lignes(6) << QString() << 3 << 1 << Noms(2) << zeros
                                << QStringList({QString(), QString()});
    erreur("row count beyond 32 bits", Tete("99999999999", "6") + Lignes(6));
    erreur("column count beyond 32 bits", Tete("2", "-2147483649") + Lignes(6));

    erreur("binary: a PNG picture", Binaire(4096, 1));
    erreur("bytes undefined in the code page as the head", "\x81\r\n\x8d\r\n0\r\n0\r\n0\r\n" + Lignes(6));
    QTest::newRow("bytes undefined in the code page as cells")
        << Tete("2", "6") + "\x81\r\n\x8d\r\n\x8f\r\n\x90\r\n\x9d\r\n\x80\x9f\r\n"
        << QString() << 2 << 6 << QStringList({"\u0081", "\u008d", "\u008f", "\u0090", "\u009d", "\u20ac\u0178"})
        << zeros
        << QStringList({Six + "\u0081" + Six + "\u008d" + Six + "\u008f" + Six + "\u0090" + Six + "\u009d" + Six +
                        "\u20ac\u0178"});

    // A NUL is a blank before a number and ends it; in a cell it is a character.
    const QString aNulB = QString::fromLatin1("a\0b", 3);
    const QString nul(QChar(0));
    QTest::newRow("NUL bytes") << Octets("\0\0"
                                         "2\0"
                                         "9\r\n\0"
                                         "6\r\n0\r\n0\r\n0\r\na\0b\r\n\0\r\nc\r\nd\r\ne\r\nf\r\n")
                               << QString() << 2 << 6 << QStringList({aNulB, nul, "c", "d", "e", "f"}) << zeros
                               << QStringList(
                                      {Six + aNulB + Six + nul + Six + "c" + Six + "d" + Six + "e" + Six + "f"});

    erreur("10 MB line of digits as the head", QByteArray(DixMo, '7') + "\r\n6\r\n");
    QTest::newRow("10 MB cell") << Tete("2", "6") + QByteArray(DixMo, 'x') + "\r\nb\r\nc\r\nd\r\ne\r\nf\r\n"
                                << QString() << 2 << 6 << QStringList({QString(25, u'x'), "b", "c", "d", "e", "f"})
                                << zeros
                                << QStringList({Six + QString(25, u'x') + Six + "b" + Six + "c" + Six + "d" + Six +
                                                "e" + Six + "f"});

    QByteArray crSeuls = Exemple;
    crSeuls.replace("\r\n", "\r");
    QTest::newRow("CR-only line ends") << crSeuls << QString() << 2 << 6 << CellulesExemple << exemple
                                       << QStringList({ligneExemple});
    // The first line never ends: the rest of the file is skipped with it,
    // and the announced row stays empty (no column: one cell, an empty line).
    QByteArray lfSeuls = Exemple;
    lfSeuls.replace("\r\n", "\n");
    QTest::newRow("LF-only line ends") << lfSeuls << QString() << 2 << 1 << QStringList() << zeros
                                       << QStringList({QString()});
    QTest::newRow("Ctrl-Z in the head") << QByteArray("2\r\n6\r\n9000\r\n\x1a"
                                                      "0\r\n 1.26166666666666E+0002\r\n") +
            Lignes(6) << QString() << 2 << 6
                                        << QStringList()
                                        << QStringList({QStringLiteral("2 h 30 mn."), Zero, QStringLiteral("0.00 DA")})
                                        << QStringList({QString(36, u' ')});
}

void TestEntreesInvalides::consultation()
{
    QFETCH(QByteArray, contenu);
    QFETCH(QString, erreur);
    QFETCH(int, lignes);
    QFETCH(int, colonnes);
    QFETCH(QStringList, cellules);
    QFETCH(QStringList, etiquettes);
    QFETCH(QStringList, corps);
    Banc banc;
    const QString chemin = Ecrire(banc, QStringLiteral("Bil-1-1-2004.txt"), contenu);

    const qint64 dureeConsultation = Consulter(banc, chemin);
    QVERIFY2(dureeConsultation < LimiteMs, qPrintable(QString::number(dureeConsultation)));
    QCOMPARE(Etat().FichierConsulte, chemin);
    if (!erreur.isEmpty()) {
        QCOMPARE(Boites(banc), QStringList({erreur}));
        QVERIFY(!FenBilanC->isVisible());
        QCOMPARE(Etiquettes(), QStringList({QString(), QString(), QString()}));
    } else {
        QCOMPARE(Boites(banc), QStringList());
        QVERIFY(FenBilanC->isVisible());
        QCOMPARE(Grille()->NbLignes(), lignes);
        QCOMPARE(Grille()->NbColonnes(), colonnes);
        QCOMPARE(Cellules(), Completees(cellules));
        QVERIFY(lignes - 1 <= cellules.size() / colonnes || DerniereLigneVide());
        QCOMPARE(Etiquettes(), etiquettes);
    }

    banc.boites.Acquitter();
    const qint64 dureeImpression = Imprimer();
    QVERIFY2(dureeImpression < LimiteMs, qPrintable(QString::number(dureeImpression)));
    if (!erreur.isEmpty()) {
        QCOMPARE(Boites(banc), QStringList({erreur}));
        QCOMPARE(banc.imprimante.dialoguesMontres, 0);
        QVERIFY(banc.imprimante.documents.isEmpty());
    } else {
        QCOMPARE(Boites(banc), QStringList());
        QCOMPARE(Corps(banc), corps);
        // The paper's totals say what the labels say.
        QCOMPARE(Totaux(banc),
                 QStringList({QStringLiteral("Temps Total Utilisé =  ") + etiquettes[0],
                              QStringLiteral("Temps Total Non Utilisé =  ") + etiquettes[1],
                              QStringLiteral("Recette jounalière =  ") + etiquettes[2] + u'.'}));
        QVERIFY(banc.imprimante.documents[0].termine);
    }
    // The running day is untouched either way.
    QCOMPARE(Etat().RecetteJour, 0.0);
    QCOMPARE(Etat().TotalConnexion, 0);
    banc.boites.Acquitter();
}

// Content that is not worth writing out cell by cell: what holds is that the
// screen and the paper agree, every cell and line keeps its length limit,
// nothing fails and nothing takes long.
void TestEntreesInvalides::tolerance_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<int>("colonnes");

    QTest::newRow("garbage under a lying head") << Tete("2000000000", "6") + Bruit(200000, 7) << 6;
    QTest::newRow("garbage under 7 columns") << Tete("2000000000", "7") + Bruit(200000, 8) << 7;
    QTest::newRow("a million empty lines") << Tete("2000000000", "6") + QByteArray(1000000, '\r') << 6;
    QTest::newRow("NUL bytes only") << Tete("2000000000", "6") + QByteArray(100000, '\0') << 6;
}

void TestEntreesInvalides::tolerance()
{
    QFETCH(QByteArray, contenu);
    QFETCH(int, colonnes);
    Banc banc;
    const QString chemin = Ecrire(banc, QStringLiteral("bruit.txt"), contenu);

    const qint64 dureeConsultation = Consulter(banc, chemin);
    QVERIFY2(dureeConsultation < LimiteMs, qPrintable(QString::number(dureeConsultation)));
    QCOMPARE(Boites(banc), QStringList());
    QCOMPARE(Grille()->NbColonnes(), colonnes);
    QVERIFY(Grille()->NbLignes() > 1);
    const QStringList cellules = Cellules();
    for (const QString &cellule : cellules)
        QVERIFY2(cellule.size() <= 25, qPrintable(cellule));

    const qint64 dureeImpression = Imprimer();
    qInfo("%lld bytes: consulted in %lld ms, printed in %lld ms", qint64(contenu.size()), dureeConsultation,
          dureeImpression);
    QVERIFY2(dureeImpression < LimiteMs, qPrintable(QString::number(dureeImpression)));
    QCOMPARE(Boites(banc), QStringList());
    // The paper holds the rows of the file and, past its end, empty ones up
    // to 2000 lines; the screen the same rows, then empty ones up to its
    // bound.
    const QStringList corps = Corps(banc);
    QVERIFY2(corps.size() >= std::min(Grille()->NbLignes() - 1, 2000), qPrintable(QString::number(corps.size())));
    QVERIFY2(corps.size() <= Grille()->NbLignes() - 1, qPrintable(QString::number(corps.size())));
    QVERIFY(DerniereLigneVide());
    // The paper shows the first cells of the screen, row by row.
    for (int r = 0; r < corps.size(); r += qMax(1, int(corps.size() / 50))) {
        QString attendue;
        for (int c = 0; c < colonnes; ++c)
            attendue += Six + Grille()->Cellule(c, r + 1);
        QCOMPARE(corps[r], attendue.left(150));
    }
}

// Tariff files: the three texts as read, the conversion, then an accounting
// of one hour on post 1 (profile "Simple"), which either fails with the
// conversion message or is priced at the first line's value.
void TestEntreesInvalides::tarifs_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QStringList>("textes");
    QTest::addColumn<QString>("erreur");
    QTest::addColumn<int>("prix");

    const auto refus = [](const QString &texte) {
        return u'\'' + texte + QStringLiteral("' n'est pas une valeur entière correcte");
    };
    QTest::newRow("2000000000") << QByteArray("2000000000\r\n1\r\n1\r\n") << QStringList({"2000000000", "1", "1"})
                                << QString() << 2000000000;
    QTest::newRow("-2147483648") << QByteArray("-2147483648\r\n1\r\n1\r\n") << QStringList({"-2147483648", "1", "1"})
                                 << QString() << int(-2147483647 - 1);
    QTest::newRow("$FFFFFFFF") << QByteArray("$FFFFFFFF\r\n1\r\n1\r\n") << QStringList({"$FFFFFFFF", "1", "1"})
                               << QString() << -1;
    QTest::newRow("beyond 32 bits") << QByteArray("150\r\n2147483648\r\n1\r\n")
                                    << QStringList({"150", "2147483648", "1"}) << refus("2147483648") << 0;
    QTest::newRow("binary: a PNG picture")
        << Binaire(4096, 3) << QStringList({"\u2030PNG", "", ""}) << refus("\u2030PNG") << 0;
    const QString unNul = QString::fromLatin1("1\0"
                                              "00",
                                              4);
    QTest::newRow("NUL bytes") << Octets("1\0"
                                         "00\r\n1\r\n1\r\n")
                               << QStringList({unNul, "1", "1"}) << refus(unNul) << 0;
    // Read no further than one character past the longest number; the
    // message quotes 40 characters.
    QTest::newRow("10 MB line") << QByteArray(DixMo, '1') + "\r\n150\r\n150\r\n"
                                << QStringList({QString(4097, u'1'), "", ""}) << refus(QString(40, u'1') + u'…') << 0;
    QTest::newRow("CR-only line ends") << QByteArray("150\r120\r100\r") << QStringList({"150", "120", "100"})
                                       << QString() << 150;
    QTest::newRow("LF-only line ends") << QByteArray("150\n120\n100\n") << QStringList({"150\n120\n100\n", "", ""})
                                       << refus("150\n120\n100\n") << 0;
    QTest::newRow("Ctrl-Z in line 2") << QByteArray("150\r\n12\x1a"
                                                    "0\r\n100\r\n")
                                      << QStringList({"150", "12", ""}) << refus(QString()) << 0;
    QTest::newRow("bytes undefined in the code page")
        << QByteArray("\x81\r\n\x8d\r\n\x9d\r\n") << QStringList({"\u0081", "\u008d", "\u009d"}) << refus("\u0081")
        << 0;
}

void TestEntreesInvalides::tarifs()
{
    QFETCH(QByteArray, contenu);
    QFETCH(QStringList, textes);
    QFETCH(QString, erreur);
    QFETCH(int, prix);
    Banc banc;
    Banc::EcrireFichier(QStringLiteral("Prix"), contenu);
    QElapsedTimer chrono;
    chrono.start();

    ChargePrix();
    QCOMPARE(QStringList({Etat().TextePrixSimple, Etat().TextePrixAbonne, Etat().TextePrixPrivilegie}), textes);
    QString message;
    try {
        ConvertitPrix();
        QCOMPARE(Etat().PrixSimple, prix);
    } catch (const ErreurConversion &e) {
        message = e.message();
    }
    QCOMPARE(message, erreur);

    Banc::Heure(9, 0, 0);
    Reinitialiser(1);
    Banc::Heure(10, 0, 0);
    Comptabiliser(1);
    const QString jour = QStringLiteral("Bil-5-3-2004.txt");
    if (!erreur.isEmpty()) {
        QCOMPARE(Boites(banc), QStringList({erreur + u'.'}));
        QCOMPARE(Etat().NbSessions, 0);
        QCOMPARE(Etat().RecetteJour, 0.0);
        QVERIFY(!QFile::exists(jour));
    } else {
        QCOMPARE(Boites(banc), QStringList());
        QCOMPARE(Etat().NbSessions, 1);
        QCOMPARE(Etat().RecetteJour, double(prix));
        QCOMPARE(Banc::LireFichier(jour).split('\n').value(4), TexteReel(prix).toLatin1() + '\r');
    }
    QVERIFY2(chrono.elapsed() < 2 * LimiteMs, qPrintable(QString::number(chrono.elapsed())));
    banc.boites.Acquitter();
}

// Names that lead to something else than a regular file, a file that is all
// blanks, and a link to a day file: consulted and printed through the
// windows, then used as "Prix" by the configuration window (opening, then
// OK) and by an accounting. Each is refused or read in bounded time; none
// is replaced.
void TestEntreesInvalides::nomsHostiles_data()
{
    QTest::addColumn<Hostile>("genre");
    QTest::addColumn<QString>("lecture");    // consultation and print
    QTest::addColumn<QString>("chargePrix"); // the configuration window opens
    QTest::addColumn<QString>("sauvePrix");  // its OK
    QTest::addColumn<QString>("nature");     // "Prix" afterwards

    const QString refus = QStringLiteral("Accès au fichier refusé.");
    QTest::newRow("link to a device") << Hostile::LienPeripherique << refus << refus << refus << "link to device";
    QTest::newRow("FIFO") << Hostile::Fifo << refus << refus << refus << "fifo";
    QTest::newRow("folder") << Hostile::Dossier << refus << refus << refus << "folder";
    QTest::newRow("/dev/zero") << Hostile::DevZero << refus << refus << refus << "link to device";
    QTest::newRow("sparse 1 GB") << Hostile::Creux << MessageSaisie << QString() << QString() << "file";
    QTest::newRow("link to a day file") << Hostile::LienJour << QString() << QString() << QString() << "link to file";
}

void TestEntreesInvalides::nomsHostiles()
{
    QFETCH(Hostile, genre);
    QFETCH(QString, lecture);
    QFETCH(QString, chargePrix);
    QFETCH(QString, sauvePrix);
    QFETCH(QString, nature);
#if defined(__SANITIZE_ADDRESS__)
    constexpr qint64 BorneMs = 3000;
#else
    constexpr qint64 BorneMs = 1000;
#endif
    Banc banc;
    const ChienDeGarde chien(60);
    const QString chemin = QDir(banc.Dossier()).filePath(QStringLiteral("hostile.txt"));
    if (!CreerHostile(genre, banc.Dossier(), chemin, false))
        QSKIP("this system refuses to make the node");

    const qint64 dureeConsultation = Consulter(banc, chemin);
    QVERIFY2(dureeConsultation < BorneMs, qPrintable(QString::number(dureeConsultation)));
    if (lecture.isEmpty()) {
        QCOMPARE(Boites(banc), QStringList());
        QVERIFY(FenBilanC->isVisible());
        QCOMPARE(Cellules(), CellulesExemple);
    } else {
        QCOMPARE(Boites(banc), QStringList({lecture}));
        QVERIFY(!FenBilanC->isVisible());
    }
    banc.boites.Acquitter();

    const qint64 dureeImpression = Imprimer();
    QVERIFY2(dureeImpression < BorneMs, qPrintable(QString::number(dureeImpression)));
    if (lecture.isEmpty()) {
        QCOMPARE(Boites(banc), QStringList());
        QCOMPARE(Corps(banc), QStringList({Six + CellulesExemple.join(Six)}));
    } else {
        QCOMPARE(Boites(banc), QStringList({lecture}));
        QCOMPARE(banc.imprimante.dialoguesMontres, 0);
    }
    banc.boites.Acquitter();
    Banc::Cliquer(FenBilanC, QStringLiteral("BitBtn1"));
    const QString natureLue = Nature(chemin);

    // The same kind of name as "Prix"; a device only ever one of this test.
    const QString prix = QDir(banc.Dossier()).filePath(QStringLiteral("Prix"));
    if (!CreerHostile(genre, banc.Dossier(), prix, true))
        QSKIP("this system refuses to make the node");
    QElapsedTimer chrono;
    chrono.start();
    Banc::Cliquer(FenPrincipale, QStringLiteral("BoutConfig"));
    QVERIFY2(chrono.elapsed() < BorneMs, qPrintable(QString::number(chrono.elapsed())));
    QCOMPARE(Boites(banc), chargePrix.isEmpty() ? QStringList() : QStringList({chargePrix}));
    banc.boites.Acquitter();
    const auto edition = [](const char *nom) { return Banc::Controle<QLineEdit>(FenConfig, QLatin1String(nom)); };
    if (genre == Hostile::LienJour)
        QCOMPARE(QStringList({edition("PUHS")->text(), edition("PUHA")->text(), edition("PUHP")->text()}),
                 QStringList({"2", "6", "9000"}));
    if (genre == Hostile::Creux) {
        // One character more than a number may have, and no further.
        QCOMPARE(Etat().TextePrixSimple, QString(4097, QChar(0)));
        QCOMPARE(Etat().TextePrixAbonne, QString());
        // An accounting meanwhile fails on the file's first line, quoted short.
        Reinitialiser(1);
        chrono.restart();
        Comptabiliser(1);
        QVERIFY2(chrono.elapsed() < BorneMs, qPrintable(QString::number(chrono.elapsed())));
        QCOMPARE(
            Boites(banc),
            QStringList({u'\'' + QString(40, QChar(0)) + QStringLiteral("…' n'est pas une valeur entière correcte.")}));
        banc.boites.Acquitter();
        FenConfig->Montrer();
    }

    edition("PUHS")->setText(QStringLiteral("150"));
    edition("PUHA")->setText(QStringLiteral("120"));
    edition("PUHP")->setText(QStringLiteral("100"));
    chrono.restart();
    Banc::Cliquer(FenConfig, QStringLiteral("OkBtn"));
    QVERIFY2(chrono.elapsed() < BorneMs, qPrintable(QString::number(chrono.elapsed())));
    QCOMPARE(Boites(banc), sauvePrix.isEmpty() ? QStringList() : QStringList({sauvePrix}));
    banc.boites.Acquitter();
    // Nothing was replaced but a regular file, through a link or not.
    QCOMPARE(Nature(prix), nature);
    QCOMPARE(natureLue, Nature(chemin));
    if (sauvePrix.isEmpty()) {
        QVERIFY(!FenConfig->isVisible());
        QCOMPARE(Banc::LireFichier(prix), QByteArray("150\r\n120\r\n100\r\n"));
    } else {
        Banc::Cliquer(FenConfig, QStringLiteral("AnnulerBtn"));
    }
}

// The peak resident size while the largest files are consulted and printed
// (day files) or used by an accounting (tariff file): at most 64 MiB plus
// ten times the file.
void TestEntreesInvalides::memoire_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<int>("boites");

    QByteArray menteur = Tete("2000000000", "6");
    for (int i = 0; i < 20000; ++i)
        menteur += "         3\r\n  9  h 5  mn 3  s\r\n  10  h 20  mn 45  s\r\n               76\r\n"
                   "      Simple\r\n          126.17\r\n";
    QTest::newRow("2000000000 rows, 20 000 written") << "menteur.txt" << menteur << 0;
    QTest::newRow("2000000000 rows, 6 written") << "menteur.txt" << Tete("2000000000", "6") + Lignes(6) << 0;
    // Refused by the consultation, then by the print.
    QTest::newRow("10 MB line as the head") << "ligne.txt" << QByteArray(DixMo, '7') << 2;
    QTest::newRow("10 MB cell") << "cellule.txt" << Tete("2000000000", "6") + QByteArray(DixMo, 'x') << 0;
    QTest::newRow("10 MB tariff line") << "Prix" << QByteArray(DixMo, '1') << 1;
}

void TestEntreesInvalides::memoire()
{
    QFETCH(QString, nom);
    QFETCH(QByteArray, contenu);
    QFETCH(int, boites);
    Banc banc;
    const QString chemin = Ecrire(banc, nom, contenu);
    const qint64 taille = contenu.size();
    contenu = QByteArray();
    Reinitialiser(1);

    QVERIFY(RemettreCrete());
    const qint64 avant = Statut("VmRSS");
    QVERIFY(avant > 0);
    if (nom == QStringLiteral("Prix")) {
        Comptabiliser(1);
    } else {
        Consulter(banc, chemin);
        Imprimer();
    }
    const qint64 crete = Statut("VmHWM");
    QCOMPARE(banc.boites.montrees.size(), boites);
    const qint64 croissance = crete - avant;
    const qint64 limite = FacteurMemoire * ((qint64(64) << 20) + 10 * taille);
    qInfo("%s: %lld bytes, peak growth %lld KiB (bound %lld KiB)", qPrintable(nom), taille, croissance >> 10,
          limite >> 10);
    QVERIFY2(croissance < limite, qPrintable(QString::number(croissance)));
    banc.boites.Acquitter();
}

QTEST_MAIN(TestEntreesInvalides)
#include "TestEntreesInvalides.moc"
