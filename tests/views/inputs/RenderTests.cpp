// The three sections drawn from live frames, saved for a look.
#include "InputsTestSupport.h"
#include "views/inputs/ModuleInspectorSection.h"

TEST_F(InputsFixture, SectionsRenderWithRealText)
{
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")))
        << "install fonts-dejavu-core: without it every glyph is an empty box";
    for (const ConnectionRoute &route : { audio, beat, leap }) {
        const auto page = host(route.id);
        controller().triggerAudioTestPulse();
        controller().triggerAudioTestPulse();
        controller().moveInteractiveHand(
            LeapHandSelection::right, LeapInputJoint::index, LeapVector3(0.7, 0.6, 0.5));
        const QImage image = saved(*page, QStringLiteral("inputs-") + rawValue(route.source.kind));
        EXPECT_FALSE(image.isNull());
    }
}

// The inputs sheet's right pane is 621 points wide (1040, less the 390 of the route list, its
// line and 14 of margin each side): no section may force it wider; long texts are cut instead.
TEST_F(InputsFixture, SectionsFitTheInputsSheet)
{
    for (const ConnectionRoute &route : { audio, beat, leap }) {
        SectionHost page(model, documentRoute(route.id), 500);
        EXPECT_LE(page.section()->minimumSizeHint().width(), 621)
            << rawValue(route.source.kind).toStdString();
        page.show();
        saved(page, QStringLiteral("inputs-narrow-") + rawValue(route.source.kind));
    }
}
