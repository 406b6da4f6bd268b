#pragma once

// A counter on 127.0.0.1 for the tests of the workstation link and of the
// agent: its identity and its tokens in a folder of its own, and short
// delays so that every wait stays bounded.

#include "reseau/LiaisonPoste.h"
#include "reseau/ServeurPostes.h"

#include <QTemporaryDir>
#include <memory>

inline const QHostAddress Boucle = QHostAddress(QHostAddress::LocalHost);

inline ReglagesServeur ServeurRapide()
{
    ReglagesServeur r;
    r.connexionsMax = 8;
    r.delaiSilence = 1500;
    r.delaiPoignee = 1500;
    r.intervalleDemandes = 0;
    return r;
}

inline ReglagesPoste PosteRapide()
{
    ReglagesPoste r;
    r.intervalle = 200;
    r.delaiSilence = 1200;
    r.attenteMin = 50;
    r.attenteMax = 400;
    return r;
}

// A counter: its identity and its tokens in a folder of its own.
struct Comptoir
{
    QTemporaryDir dossier;
    Identite identite = NouvelleIdentite();
    RegistreJetons registre{dossier.path()};
    std::unique_ptr<ServeurPostes> serveur;

    explicit Comptoir(ReglagesServeur reglages = ServeurRapide(), quint16 port = 0) { Demarrer(reglages, port); }
    void Demarrer(ReglagesServeur reglages = ServeurRapide(), quint16 port = 0)
    {
        serveur = std::make_unique<ServeurPostes>(identite, registre, reglages);
        if (!serveur->Ecouter(Boucle, port))
            qFatal("écoute impossible : %s", qPrintable(serveur->ErreurEcoute()));
    }
    quint16 Port() const { return serveur->Port(); }
};
