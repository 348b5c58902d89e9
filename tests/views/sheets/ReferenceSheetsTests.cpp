/*
 * Opens the guide, help and shortcut sheets and checks their text, layout and the few actions they
 * offer. Some checks read the live widgets, others the static tables behind them, such as
 * `OSCGuideSheet::examples` and `HelpManualSheet::content`. The language is a global setting, so
 * the tests that compare both languages set it before opening a sheet, and close and settle that
 * sheet before going on. Positions and counts are written out as numbers, so adding or reordering
 * entries in those tables means updating them here.
 */
#include "SheetFixture.h"
#include "views/kit/ElidedLabel.h"
#include "views/sheets/HelpManualSheet.h"
#include "views/sheets/OSCGuideSheet.h"
#include "views/sheets/ShortcutsSheet.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

// The OSC guide, the user guide and the shortcut card: read-only sheets whose only effects are
// copies, test messages and handing over to one another.

namespace {
// Every text a sheet shows, for the checks on wording.
QStringList shownTexts(QWidget &sheet)
{
    // The caller only joins and searches these texts, so neither their order nor a repeated entry
    // matters.
    QStringList texts;
    for (QLabel *label : sheet.findChildren<QLabel *>())
        texts.append(label->text());
    for (QAbstractButton *button : sheet.findChildren<QAbstractButton *>())
        texts.append(button->text());
    for (ElidedLabel *label : sheet.findChildren<ElidedLabel *>())
        texts.append(label->text());
    return texts;
}

// The name serves only to label failures through `SCOPED_TRACE`.
struct LanguageCase {
    AppLanguage language;
    const char *name;
};
const LanguageCase bothLanguages[] = { { AppLanguage::fr, "fr" }, { AppLanguage::en, "en" } };
} // namespace

TEST_F(SheetFixture, OSCGuideCopiesARowAndTheMCPConfiguration)
{
    auto *sheet = open(AppModel::Sheet::oscGuide, "OSCGuideSheet");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->width(), 760);
    // A row's object name is the OSC address it shows, so the address is enough to find it.
    click(child<QAbstractButton>(sheet, "/preset"));
    EXPECT_EQ(services->clipboard, "/preset");
    EXPECT_EQ(model->flashMessage(), "Copied: /preset");
    EXPECT_EQ(model->sheet(), AppModel::Sheet::oscGuide) << "copying leaves the sheet open";

    click(child<TextButton>(sheet, "copyMCP"));
    EXPECT_EQ(model->flashMessage(), "MCP configuration copied");
    EXPECT_FALSE(services->clipboard.endsWith('\n'));
    // The exact opening fixes the two-space indentation and the nesting, which the parse below
    // would not notice.
    EXPECT_TRUE(services->clipboard.startsWith("{\n  \"mcpServers\": {\n    \"wirloom\": {\n"));
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(services->clipboard.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    const QString command
        = json.object()["mcpServers"].toObject()["wirloom"].toObject()["command"].toString();
    // In a test run this is the directory of the test program, so the check for a real executable
    // below starts from `WIRLOOM_APP_PATH` instead.
    EXPECT_EQ(command, QDir(QCoreApplication::applicationDirPath()).filePath("wirloom-mcp"));
    EXPECT_TRUE(child<QLabel>(sheet, "mcpLine").text().contains(command));
    // The program names the server beside itself, where the build puts both.
    const QFileInfo beside(QFileInfo(WIRLOOM_APP_PATH).dir().filePath("wirloom-mcp"));
    EXPECT_TRUE(beside.isExecutable()) << beside.filePath().toStdString();
}

TEST_F(SheetFixture, OSCGuideTestButtonsGoThroughTheControlIngress)
{
    ConnectionDocument paused;
    // Routing starts paused so that the "/mute" test message has a visible effect on the document.
    paused.oscInputEnabled = false;
    show(paused);
    auto *sheet = open(AppModel::Sheet::oscGuide, "OSCGuideSheet");
    ASSERT_TRUE(sheet);
    auto &row = child<QAbstractButton>(sheet, "/mute");
    // The button is looked up inside the row, which ties the click to "/mute" whatever the other
    // rows contain.
    click(child<QAbstractButton>(&row, "test"));
    EXPECT_TRUE(controller().document().oscInputEnabled) << "/mute 0 resumes routing";
    EXPECT_TRUE(services->clipboard.isEmpty()) << "testing copies nothing";

    const auto examples = OSCGuideSheet::examples();
    // Guards the fixed positions read below, the highest of which is 9.
    ASSERT_EQ(examples.size(), 12);
    EXPECT_TRUE(examples[6].testArguments.isEmpty());
    EXPECT_TRUE(examples[7].testArguments.isEmpty());
    EXPECT_EQ(examples[9].testArguments.first().stringValue(), "neural_pll");
}

TEST_F(SheetFixture, OSCGuideShowsTheBoundPorts)
{
    auto *sheet = open(AppModel::Sheet::oscGuide, "OSCGuideSheet");
    ASSERT_TRUE(sheet);
    // The expected texts are built from the controller's own ports, so a default number left in
    // the sheet would fail wherever the two differ.
    const QString routing = QString::number(controller().routingPort());
    const QString http = QString::number(controller().httpPort());
    EXPECT_TRUE(child<QLabel>(sheet, "subtitle").text().contains("(ports :" + routing + " and :"));
    EXPECT_TRUE(
        child<QLabel>(sheet, "endpointLine")
            .text()
            .startsWith("OSCQuery : http://127.0.0.1:" + http + "/?HOST_INFO   |   HTTP : POST"));
}

TEST_F(SheetFixture, HelpOpensOnQuickStartWithEachSectionsItems)
{
    auto *sheet = open<HelpManualSheet>(AppModel::Sheet::help, "HelpManualSheet");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->size(), QSize(760, 520));
    EXPECT_EQ(sheet->selectedSection(), HelpManualSheet::Section::quickStart);
    QList<int> counts;
    // Visits the sections in their declared order, clicking each button and counting the headings
    // then in the box. The expected list is matched by position: the first section has three items
    // and the fifth has one.
    for (HelpManualSheet::Section section : HelpManualSheet::sections()) {
        click(*sheet->sectionButton(section));
        // The box is searched for again after each click, so the code does not rely on the same
        // widget surviving a change of section.
        counts.append(sheet->findChild<QWidget *>("box")->findChildren<QLabel *>("heading").size());
    }
    EXPECT_EQ(counts, QList<int>({ 3, 3, 2, 2, 1, 2 }));
    EXPECT_EQ(sheet->size(), QSize(760, 520)) << "long bodies wrap and scroll";
    press(*sheet, Qt::Key_Return);
    EXPECT_NE(model->sheet(), AppModel::Sheet::help);
    settle();

    // The loop ended on the last section, so this shows that the selection is not remembered after
    // closing.
    sheet = open<HelpManualSheet>(AppModel::Sheet::help, "HelpManualSheet");
    EXPECT_EQ(sheet->selectedSection(), HelpManualSheet::Section::quickStart);
}

TEST_F(SheetFixture, AboutThenHelpThenShortcutsLeavesOneSheet)
{
    model->showSheet(AppModel::Sheet::about);
    const WindowViews::SheetContext *context = presenter->presentedContext();
    ASSERT_TRUE(context);
    // Both functions are copied out first because `close` may end the life of the context, and
    // `openHelp` is still needed after that.
    const auto close = context->close;
    const auto openHelp = context->openHelp;
    close();
    openHelp();
    settle();
    // `dialog()` can be null when no sheet is presented, so it is tested before its children are
    // searched.
    auto *help = dialog() ? dialog()->findChild<QWidget *>("HelpManualSheet") : nullptr;
    ASSERT_TRUE(help);
    click(child<QPushButton>(help, "shortcuts"));
    settle();
    EXPECT_EQ(model->sheet(), AppModel::Sheet::shortcuts);
    ASSERT_TRUE(dialog());
    EXPECT_TRUE(dialog()->findChild<QWidget *>("ShortcutsSheet"));
    int shown = 0;
    // Counts visible dialogs under the host window, which would reveal a previous sheet left open
    // behind the current one.
    for (QDialog *sheet : host.findChildren<QDialog *>())
        shown += sheet->isVisible();
    EXPECT_EQ(shown, 1);
}

TEST_F(SheetFixture, ShortcutCardKeepsItsKeysInBothLanguagesAndClipsNone)
{
    QList<QStringList> keysByLanguage;
    for (const LanguageCase &language : bothLanguages) {
        SCOPED_TRACE(language.name);
        Localization::setCurrent(language.language);
        auto *sheet = open(AppModel::Sheet::shortcuts, "ShortcutsSheet");
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->width(), 860);
        EXPECT_EQ(sheet->findChildren<QWidget *>("group").size(), 3);
        QStringList keys;
        for (QLabel *label : sheet->findChildren<QLabel *>("keys")) {
            keys.append(label->text());
            // A label narrower than its text would cut off the keys, so its width must be at least
            // the measured text width.
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
                << label->text().toStdString();
        }
        EXPECT_EQ(keys.size(), 18);
        keysByLanguage.append(keys);
        // Expected in both passes of the loop, so this title stays the same whichever language is
        // set.
        EXPECT_EQ(ShortcutsSheet::groups().first().title, "Learn, Configurations & Presets");
        press(*sheet, Qt::Key_Return);
        EXPECT_NE(model->sheet(), AppModel::Sheet::shortcuts);
        settle();
    }
    // Index 0 is French and 1 is English, following the order of `bothLanguages`; the keys must
    // match in content and in order.
    EXPECT_EQ(keysByLanguage[0], keysByLanguage[1]);
}

// Keys read as on this system's keyboards and menus, and no text names another platform.
TEST_F(SheetFixture, ReferenceTextsNameLinuxKeysAndServices)
{
    // These are matched as case-sensitive substrings, so "Mac" would also reject a word such as
    // "Machine" in either language.
    const QStringList foreign = { "⌘", "⌥", "⇧", "⇥", "⌫", "Bonjour", "CoreMIDI", "Mac",
        "ProMotion", "Apple", "/Applications" };
    const struct {
        AppModel::Sheet sheet;
        const char *name;
    } sheets[] = { { AppModel::Sheet::oscGuide, "OSCGuideSheet" },
        { AppModel::Sheet::shortcuts, "ShortcutsSheet" },
        { AppModel::Sheet::help, "HelpManualSheet" } };
    for (const LanguageCase &language : bothLanguages) {
        SCOPED_TRACE(language.name);
        Localization::setCurrent(language.language);
        QStringList texts;
        for (const auto &entry : sheets) {
            QWidget *sheet = open(entry.sheet, entry.name);
            ASSERT_TRUE(sheet);
            texts += shownTexts(*sheet);
            model->closeSheet(entry.sheet);
            settle();
        }
        // The open help sheet shows one section at a time, so the text of all sections is taken
        // from the content table.
        for (HelpManualSheet::Section section : HelpManualSheet::sections()) {
            const HelpManualSheet::Box box = HelpManualSheet::content(section);
            texts.append(box.title);
            for (const HelpManualSheet::Item &item : box.items)
                texts += QStringList { item.heading, item.body };
        }
        // The line break between texts keeps the end of one and the start of the next from forming
        // a match.
        const QString all = texts.join('\n');
        for (const QString &word : foreign)
            EXPECT_FALSE(all.contains(word)) << word.toStdString();
        const bool english = language.language == AppLanguage::en;
        // Each language has its own list of phrases, so a sheet left untranslated would fail in
        // one of the two passes.
        for (const QString &expected : english
                ? QStringList { "(Alt+Tab / Ctrl+Shift+E) or 120 Hz display", "spectral classifier",
                    "Automatic mDNS (Avahi) discovery", "on this computer",
                    "Multi-Device MIDI (ALSA/JACK) Management", "Alt+Tab / Ctrl+Shift+E",
                    "↔ 120 Hz Display", "Ctrl+1 … Ctrl+5" }
                : QStringList { "(Alt+Tab / Ctrl+Shift+E) ou affichage 120 Hz",
                    "classifieur spectral", "Découverte mDNS (Avahi)", "sur cet ordinateur",
                    "Gestion Multi-Devices MIDI (ALSA/JACK)", "↔ Affichage 120 Hz",
                    "Raccourcis clavier (Ctrl+/)" })
            EXPECT_TRUE(all.contains(expected)) << expected.toStdString();
    }
}
