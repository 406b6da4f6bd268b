/*
 * Runs one action and turns the exceptions it throws into an error report, so nothing of them
 * reaches the caller.
 */
#include "Execution.h"

#include "Boites.h"
#include "runtime/Erreur.h"

#include <new>

void Executer(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Erreur &erreur) {
        RapportErreur(erreur.message());
    } catch (const std::bad_alloc &) {
        // Caught ahead of std::exception, of which bad_alloc is a kind, so the operator reads a
        // French message.
        RapportErreur(QStringLiteral("Mémoire insuffisante"));
    } catch (const std::exception &erreur) {
        RapportErreur(QString::fromLocal8Bit(erreur.what()));
    }
}
