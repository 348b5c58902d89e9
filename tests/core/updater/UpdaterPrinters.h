/*
 * Lets GoogleTest print updater errors and states readably when a check fails.
 */
#pragma once

#include "updater/UpdaterError.h"
#include "updater/UpdaterState.h"

#include <ostream>

inline void PrintTo(const UpdaterError &error, std::ostream *out)
{
    *out << "error " << error.code << ": " << error.message().toStdString();
}

inline void PrintTo(const UpdaterState &state, std::ostream *out)
{
    *out << "state " << int(state.kind()) << " " << state.upToDateVersion().toStdString()
         << state.failureMessage().toStdString() << " " << state.fraction();
    /* Some states carry no release, so it is tested before it is dereferenced. */
    if (state.release())
        *out << state.release()->version.toStdString();
}
