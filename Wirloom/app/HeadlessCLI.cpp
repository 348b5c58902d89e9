/*
 * Builds the two plain results of the headless modes: the help text on standard output with status
 * 0, and a failure line on standard error with status 1. The usage texts are UTF-16 literals in
 * French and English, joined to the version line at run time.
 */
#include "HeadlessCLI.h"

#include "model/Localization.h"
#include "shell/AppVersion.h"

namespace {
// Each text begins with a blank and an em dash so that it continues the version line; the
// descriptions start in the 34th column.
const char16_t frenchUsageText[]
    = u" — Moteur de routage MIDI & OSC vers OSCQuery\n"
      u"\n"
      u"Usage :\n"
      u"  Wirloom [fichier.wirloom | fichier.osc3] [options]\n"
      u"\n"
      u"Drapeaux communs TamselFamily :\n"
      u"  --version | -v                 Imprime la version et quitte\n"
      u"  --help | -h                    Affiche cette aide et quitte\n"
      u"  --self-test [--strict]         Exécute l'auto-test de bout en bout et quitte\n"
      u"  --snapshot <png> [--view <v>]  Rend la fenêtre hors écran (routes, details, console, "
      u"welcome, about, help, shortcuts, osc, settings)\n"
      u"  --lang fr|en                   Force la langue de cette exécution\n"
      u"\n"
      u"Drapeaux métier :\n"
      u"  --import-osc3 <fichier.osc3>   Importe un fichier OSCulator .osc3 ou .millumin (--format "
      u"txt|csv|json, --out <fichier.wirloom>)\n"
      u"  --merge <f.osc3> <f.millumin> <sortie.wirloom>\n"
      u"                                 Fusionne un fichier .osc3 et un projet .millumin en "
      u"configuration .wirloom\n"
      u"  --cmd preset <nom|index>       Rappelle un preset via l'API HTTP locale (:17970)\n"
      u"  --cmd config <nom|index>       Bascule la configuration active via l'API HTTP locale "
      u"(:17970)\n"
      u"  --format txt|csv|json          Format de sortie en ligne de commande (défaut : txt)";

// Kept in step with the French text by hand: a flag added to one needs its line in the other, with
// the same column for the descriptions.
const char16_t englishUsageText[]
    = u" — MIDI & OSC to OSCQuery Routing Engine\n"
      u"\n"
      u"Usage:\n"
      u"  Wirloom [file.wirloom | file.osc3 | file.millumin] [options]\n"
      u"\n"
      u"Common TamselFamily flags:\n"
      u"  --version | -v                 Print version and exit\n"
      u"  --help | -h                    Show this help and exit\n"
      u"  --self-test [--strict]         Run end-to-end self-test and exit\n"
      u"  --snapshot <png> [--view <v>]  Render offscreen PNG (routes, details, console, welcome, "
      u"about, help, shortcuts, osc, settings)\n"
      u"  --lang fr|en                   Force language for this run\n"
      u"\n"
      u"Domain flags:\n"
      u"  --import-osc3 <file.osc3>      Import an OSCulator .osc3 or .millumin file (--format "
      u"txt|csv|json, --out <file.wirloom>)\n"
      u"  --merge <f.osc3> <f.millumin> <output.wirloom>\n"
      u"                                 Merge an .osc3 file and a .millumin project into a "
      u".wirloom configuration\n"
      u"  --cmd preset <name|index>      Recall a preset via the local HTTP API (:17970)\n"
      u"  --cmd config <name|index>      Switch active configuration via the local HTTP API "
      u"(:17970)\n"
      u"  --format txt|csv|json          CLI output format (default: txt)";
} // namespace

namespace HeadlessCLI {
CommandLineOutput help()
{
    // The usage text has no heading of its own; this line supplies the start of its first line, so
    // it must not end with a line break.
    const QString line = AppVersion::current().cliLine();
    // Both languages are handed to L, French first and English second; swapping them would show
    // each reader the other language.
    const QString text = L(
        line + QString::fromUtf16(frenchUsageText), line + QString::fromUtf16(englishUsageText));
    CommandLineOutput output;
    // The usage literals end without a line break, so the one added here is the only one at the
    // end. The status keeps its default of 0.
    output.standardOutput = (text + QLatin1Char('\n')).toUtf8();
    return output;
}
} // namespace HeadlessCLI

// The other headless modes return through here for wrong usage and failed files, which keeps
// standard output empty for a caller that pipes it. The message comes without a line break, since
// one is added.
CommandLineOutput commandLineFailure(const QString &message)
{
    CommandLineOutput output;
    output.status = 1;
    output.standardError = (message + QLatin1Char('\n')).toUtf8();
    return output;
}
