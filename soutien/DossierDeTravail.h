#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

// A fresh temporary working folder for one test case; the previous working
// folder comes back, and the temporary one goes, at the end.
class DossierDeTravail
{
public:
    DossierDeTravail()
        : m_ancien(QDir::currentPath())
    {
        if (!m_dossier.isValid() || !QDir::setCurrent(m_dossier.path()))
            qFatal("Dossier de travail temporaire impossible");
    }
    ~DossierDeTravail() { QDir::setCurrent(m_ancien); }
    DossierDeTravail(const DossierDeTravail &) = delete;
    DossierDeTravail &operator=(const DossierDeTravail &) = delete;

    QString path() const { return m_dossier.path(); }

private:
    QString m_ancien;
    QTemporaryDir m_dossier;
};
