#pragma once

class QCoreApplication;

// SIGINT and SIGTERM quit the application's event loop instead of killing the process, so that
// whatever runs after the loop (stopping every service) still happens.
void quitOnTerminationSignals(QCoreApplication &application);
