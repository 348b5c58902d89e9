/*
 * Pins the wording of the status bar, the top bar and the preset chips, built from plain documents
 * and values without a model or a window. Texts that differ by language go through bothLanguages,
 * which runs the same builder once in English and once in French and returns the pair in that
 * order. The language is one shared setting, so the helper has to leave it at English for the
 * tests that follow. The presets' tests also cover an active id that belongs to no preset.
 */
#include "ChromeTestSupport.h"
#include "shell/chrome/PresetChips.h"
#include "shell/chrome/StatusBarText.h"
#include "shell/chrome/TopBarText.h"

namespace {
// Sets only the name. The summary test needs each snapshot to get an id of its own, or looking up
// the active one could find Verse instead of Intro.
ConnectionSnapshot preset(const QString &name)
{
    ConnectionSnapshot snapshot;
    snapshot.name = name;
    return snapshot;
}

// The English and French forms of a text built by `make`.
template <typename Make> std::pair<QString, QString> bothLanguages(Make make)
{
    Localization::setCurrent(AppLanguage::en);
    const QString english = make();
    // The guard has to be a named local: it lives until the return value, with its second make()
    // call, is built, and only then sets English again.
    FrenchForOneTest french;
    return { english, make() };
}
} // namespace

TEST(StatusBarText, SummaryInBothLanguages)
{
    ConnectionDocument document;
    document.routes = { routeOfKind(SourceKind::osc), routeOfKind(SourceKind::osc),
        routeOfKind(SourceKind::osc) };
    // One of three routes is off, which gives 2/3: enabled routes over all routes.
    document.routes.last().isEnabled = false;
    // Holds the document by reference, so later changes to it show up in the next call. The 1 and
    // the 0 are the MIDI and OSCQuery counts, which are passed in and not taken from the document.
    const auto summary = [&] { return StatusBarText::summary(document, 1, 0); };
    EXPECT_EQ(bothLanguages(summary),
        std::make_pair(QStringLiteral("2/3 active routes · 1 MIDI · 0 OSCQuery"),
            QStringLiteral("2/3 routes actives · 1 MIDI · 0 OSCQuery")));

    document.snapshots = { preset("Verse"), preset("Intro") };
    // The last preset is made active so that a summary that simply named the first one would fail.
    document.activeSnapshotID = document.snapshots.last().id;
    EXPECT_EQ(bothLanguages(summary),
        std::make_pair(QStringLiteral("2/3 active routes · 1 MIDI · 0 OSCQuery · Preset: Intro"),
            QStringLiteral("2/3 routes actives · 1 MIDI · 0 OSCQuery · Preset: Intro")));
    // A dangling active preset is no preset.
    document.activeSnapshotID = QUuid::createUuid();
    EXPECT_FALSE(summary().contains(QStringLiteral("Preset")));
}

TEST(StatusBarText, VersionPortsAndUpdateBadge)
{
    AppVersion version;
    version.version = QStringLiteral("1.4.0");
    // No build is set yet, so the text has no parentheses.
    EXPECT_EQ(StatusBarText::versionText(version), QStringLiteral("1.4.0"));
    version.build = QStringLiteral("42");
    EXPECT_EQ(StatusBarText::versionText(version), QStringLiteral("1.4.0 (42)"));
    EXPECT_EQ(StatusBarText::ports(8021, 9170), QStringLiteral("OSC :8021 · Ctrl :9170"));
    EXPECT_EQ(bothLanguages([] { return StatusBarText::updateBadge("2.1.0"); }),
        std::make_pair(QStringLiteral("↑ Update v2.1.0"), QStringLiteral("↑ MAJ v2.1.0")));
    EXPECT_EQ(bothLanguages([] { return StatusBarText::updateToolTip("2.1.0"); }),
        std::make_pair(QStringLiteral("Wirloom v2.1.0 update is available"),
            QStringLiteral("Une mise à jour Wirloom v2.1.0 est disponible")));
}

TEST(TopBarText, PaletteTitleInItsThreeStates)
{
    const ConnectionSource learned
        = ConnectionSource::make(SourceKind::osc, "*", 1, 0, QStringLiteral("/fader/2"));
    // A learned source is passed here as well, and must not show while the first argument is
    // false.
    EXPECT_EQ(TopBarText::paletteTitle(false, learned), QStringLiteral("OSCQuery & Learn"));
    EXPECT_EQ(TopBarText::paletteTitle(true, std::nullopt), QStringLiteral("Learn + OSCQuery…"));
    // Joined from displayTitle itself, so this test fixes the prefix and leaves the wording of the
    // source's title open.
    EXPECT_EQ(TopBarText::paletteTitle(true, learned),
        QStringLiteral("Learn: ") + learned.displayTitle({}));
}

TEST(TopBarText, EnergySaverBadgeAndToolTipInBothModesAndLanguages)
{
    EXPECT_EQ(bothLanguages([] { return TopBarText::energySaverBadge(true); }),
        std::make_pair(QStringLiteral("Eco Ctrl+Shift+E"), QStringLiteral("Éco Ctrl+Shift+E")));
    EXPECT_EQ(bothLanguages([] { return TopBarText::energySaverBadge(false); }),
        std::make_pair(
            QStringLiteral("120 Hz Ctrl+Shift+E"), QStringLiteral("120 Hz Ctrl+Shift+E")));
    const auto [english, french] = bothLanguages(TopBarText::energySaverToolTip);
    EXPECT_EQ(english,
        QStringLiteral("Toggle Minimalist Energy-Saver Mode (Alt+Tab / Ctrl+Shift+E): 0% GPU "
                       "minimalist stage bar or 120 Hz fluid display"));
    EXPECT_EQ(french,
        QStringLiteral("Basculer le mode Économie d'Énergie Minimaliste (Alt+Tab / Ctrl+Shift+E) "
                       ": affichage minimaliste 0 % GPU ou affichage fluide 120 Hz"));
}

TEST(PresetChips, HighlightedPresetFollowsTheActiveOneOrTheFirst)
{
    ConnectionDocument document;
    // Without presets there is no first one to fall back on.
    EXPECT_EQ(PresetChips::highlightedPreset(document), std::nullopt);
    document.snapshots = { preset("Intro"), preset("Verse") };
    EXPECT_EQ(PresetChips::highlightedPreset(document), document.snapshots.first().id);
    // Again the last one, since the first would be highlighted even with no active id.
    document.activeSnapshotID = document.snapshots.last().id;
    EXPECT_EQ(PresetChips::highlightedPreset(document), document.snapshots.last().id);
    // An active id that matches no preset highlights nothing; the fallback to the first is only
    // for a document with no active id.
    document.activeSnapshotID = QUuid::createUuid();
    EXPECT_EQ(PresetChips::highlightedPreset(document), std::nullopt);
}

TEST(PresetChips, ToolTipsInBothLanguages)
{
    // The same number appears twice, in the shortcut and in the OSC command.
    EXPECT_EQ(bothLanguages([] { return PresetChips::configurationToolTip("Act Two", 10); }),
        std::make_pair(
            QStringLiteral("Activate configuration \"Act Two\" (Ctrl+10 or OSC /config 10)"),
            QStringLiteral("Activer la configuration « Act Two » (Ctrl+10 ou OSC /config 10)")));
    // The name goes into the OSC command as it is, space included and without quotes.
    EXPECT_EQ(bothLanguages([] { return PresetChips::presetToolTip("Big Finale"); }),
        std::make_pair(
            QStringLiteral("Recall preset \"Big Finale\" (OSC: /preset Big Finale or MCP "
                           "wirloom_recall_preset)"),
            QStringLiteral("Rappeler le preset « Big Finale » (OSC : /preset Big Finale ou MCP "
                           "wirloom_recall_preset)")));
}
