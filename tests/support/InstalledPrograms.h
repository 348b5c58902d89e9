#pragma once

// Outside programs a test drives (oscsend, curl, jack_metro, node...), for skipping with the
// reason when the machine lacks one:
//
//   if (const QString missing = missingProgram({ "oscsend", "oscdump" }); !missing.isEmpty())
//       GTEST_SKIP() << missing.toStdString() << " is not installed";
//
// Gives the first program not found on PATH, or an empty text when all are there.
#include <QString>
#include <QStringList>
#include <initializer_list>

QString missingProgram(std::initializer_list<const char *> programs);

// The ports the JACK server lists (jack_lsp), one "client:port" each; none when none answers.
QStringList jackPorts();
