/*
 * Reads the state's single payload by its type; asking for a kind it does not hold gives an empty
 * text or 0.0, not an error.
 */
#include "UpdaterState.h"

QString UpdaterState::upToDateVersion() const
{
    const QString *version = std::get_if<QString>(&m_payload);
    return version ? *version : QString();
}

double UpdaterState::fraction() const
{
    const double *fraction = std::get_if<double>(&m_payload);
    return fraction ? *fraction : 0.0;
}

QString UpdaterState::failureMessage() const
{
    const Failure *failure = std::get_if<Failure>(&m_payload);
    return failure ? failure->message : QString();
}
