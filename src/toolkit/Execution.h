#pragma once

#include <QObject>
#include <functional>

// Runs one user action: an exception ends the action at the failing step and
// goes to the default error report; what the action did before stays done.
void Executer(const std::function<void()> &action);

// Connects a signal to an action run through Executer.
template <typename Emetteur, typename Signal, typename Action>
QMetaObject::Connection Relier(Emetteur *emetteur, Signal signal, QObject *contexte, Action action)
{
    return QObject::connect(emetteur, signal, contexte, [action]() { Executer(action); });
}
