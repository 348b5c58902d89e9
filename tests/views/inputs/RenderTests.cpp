// The three sections drawn from live frames, saved for a look.
#include "InputsTestSupport.h"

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
