/*
 * These tests check what happens to an address once the user has settled on one, and how the
 * palette is opened for a target. Typed text goes through OSCAddressOwner::commit(), which tidies
 * it, while a picked parameter goes through pick(), which passes it on untouched. A recording
 * owner writes down each callback, so a test sees both which one ran and with what text.
 * OSCAddressPalette::open() is tested on the app model, whose server filter it may change first.
 */
#include "../appmodel/AppModelTestSupport.h"
#include "shell/address/OSCAddressOwner.h"
#include "shell/address/OSCAddressPalette.h"

namespace {
// What an owner received, one entry a callback: "commit:/x" or "select:server:/x".
struct RecordingOwner {
    QStringList calls;
    OSCAddressOwner owner;

    // The callbacks capture this, so a RecordingOwner has to stay where it was built: a copy would
    // still write to the calls of the first one.
    explicit RecordingOwner(bool allowEmpty, bool withSelect)
    {
        owner.allowEmpty = allowEmpty;
        owner.onCommitAddress
            = [this](const QString &address) { calls.append("commit:" + address); };
        // Without this callback pick() has to fall back to onCommitAddress, so leaving it unset is
        // a case of its own.
        if (withSelect) {
            owner.onSelectParameter = [this](const QString &server, const OSCQueryParameter &p) {
                calls.append("select:" + server + ':' + p.path);
            };
        }
    }
};
} // namespace

// commit() trims the ends and puts a missing slash in front: "  fader/2 \n" becomes "/fader/2".
// Text that is blank after trimming is dropped, or committed as an empty address without a slash
// if allowEmpty is set.
TEST(OSCAddressOwner, CommitRule)
{
    struct Case {
        const char *text;
        bool allowEmpty;
        QStringList expected;
    };
    const Case cases[] = {
        { "  fader/2 \n", false, { "commit:/fader/2" } },
        { "/fader/1", false, { "commit:/fader/1" } },
        // Blanks inside an address are part of it.
        { " /layer:cam iPhone/opacity ", false, { "commit:/layer:cam iPhone/opacity" } },
        { "", false, {} },
        { "  \t", false, {} },
        { "", true, { "commit:" } },
        { " \n", true, { "commit:" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" allowEmpty " + (c.allowEmpty ? "1" : "0"));
        // A select callback is present in each case, which shows that typed text never goes there.
        RecordingOwner recording(c.allowEmpty, true);
        recording.owner.commit(QString::fromUtf8(c.text));
        EXPECT_EQ(recording.calls, c.expected);
    }
}

TEST(OSCAddressOwner, PickRuleGoesToSelectOrCommitsThePathAsItIs)
{
    // No leading slash and a blank at the end: commit() would change both, so the path shows
    // whether pick() leaves it alone.
    const OSCQueryParameter parameter { QStringLiteral("layer/size "), QStringLiteral("i"), 0.0,
        10.0, QString(), std::nullopt };

    RecordingOwner selecting(false, true);
    selecting.owner.pick(QStringLiteral("Kinevo"), parameter);
    EXPECT_EQ(selecting.calls, QStringList({ "select:Kinevo:layer/size " }));

    RecordingOwner committing(false, false);
    committing.owner.pick(QStringLiteral("Kinevo"), parameter);
    EXPECT_EQ(committing.calls, QStringList({ "commit:layer/size " }));
}

using OpenPaletteRule = AppModelFixture;

// Only a target found in the document changes the filter, to the target's name. The palette is
// shown in each case.
TEST_F(OpenPaletteRule, PointsTheBrowserAtAKnownTargetThenAsksForThePaletteOnAllServers)
{
    const OSCTarget lights = namedTarget(1, "Lights");
    ConnectionDocument document = controller().document();
    document.targets.append(lights);
    show(document);
    // A filter other than the target's name, so that both a wrong change and a missing one are
    // visible.
    model->setSelectedOSCQueryServer(QStringLiteral("Kinevo"));

    OSCAddressPalette::open(*model, QUuid::createUuid());
    EXPECT_EQ(model->selectedOSCQueryServer(), "Kinevo") << "a target gone: filter unchanged";
    OSCAddressPalette::open(*model, std::nullopt);
    EXPECT_EQ(model->selectedOSCQueryServer(), "Kinevo") << "no target: filter unchanged";
    OSCAddressPalette::open(*model, lights.id);
    EXPECT_EQ(model->selectedOSCQueryServer(), "Lights");
    // One entry for each of the three calls, including the two that left the filter alone.
    EXPECT_EQ(services->paletteShown, QStringList({ "", "", "" }));
}
