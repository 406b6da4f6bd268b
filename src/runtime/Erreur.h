#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// Every failure of the program is one of these exceptions; the handler
// wrapper turns it into the error report, so none crosses the event loop.
class Erreur : public std::exception
{
public:
    explicit Erreur(QString message);
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Input/output error: the code is a system error number or one of the
// text-file codes 100 to 106; the message comes from the code.
class ErreurES : public Erreur
{
public:
    explicit ErreurES(int code);
    int code() const noexcept { return m_code; }
    static QString MessagePourCode(int code);

    static constexpr int FichierIntrouvable = 2;
    static constexpr int NomIncorrect = 3;
    static constexpr int TropDeFichiers = 4;
    static constexpr int AccesRefuse = 5;
    static constexpr int LectureApresFin = 100;
    static constexpr int DisquePlein = 101;
    static constexpr int SaisieNumerique = 106;

private:
    int m_code;
};

// A text that is not an integer.
class ErreurConversion : public Erreur
{
public:
    using Erreur::Erreur;
};

class ErreurImprimante : public Erreur
{
public:
    using Erreur::Erreur;
};

class ErreurBase : public Erreur
{
public:
    using Erreur::Erreur;
};

// Maps a POSIX errno to the code of the message table where the meaning is
// the same; any other value is kept as it is.
int CodeDepuisErrno(int numero);
