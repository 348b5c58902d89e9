/*
 * Lays out field rows and section headers at fixed sizes and checks where their parts end up. Each
 * test sizes its widget and shows it first, since the children have their final places only after
 * the layout has run. Baselines are compared as numbers taken from font metrics, and one test
 * scans rendered pixels to prove that markup in a label is drawn as text.
 */
#include "widgets/KitTestSupport.h"
#include "views/kit/Chip.h"
#include "views/kit/CommitField.h"
#include "views/kit/FieldRow.h"
#include "views/kit/SectionHeader.h"
#include "views/kit/TextButton.h"
#include "views/kit/Theme.h"

#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// Where a row's label and its content draw their first line of text, in the row's coordinates.
struct Baselines {
    int label;
    int content;
};

// The label's first line sits one font ascent below the label's top. For the content,
// firstBaseline gives an offset from the content's top that depends on its height, so the row must
// have been laid out before this is called.
Baselines baselinesOf(const FieldRow &row)
{
    const QLabel *label = row.label();
    const QWidget *content = row.content();
    return { label->y() + label->fontMetrics().ascent(),
        content->y() + FieldRow::firstBaseline(content, content->height()) };
}
} // namespace

TEST(FieldRow, LabelAndContentShareTheirFirstBaseline)
{
    const struct {
        const char *name;
        QWidget *content;
    } cases[] = {
        { "field", new CommitField(QStringLiteral("127.0.0.1")) },
        { "button", new TextButton(QStringLiteral("Tester"), [] {}) },
        { "chip", new Chip(QStringLiteral("CC 7")) },
    };
    for (const auto &row : cases) {
        FieldRow fieldRow(QStringLiteral("Hôte"), 90, row.content);
        // The height a row needs depends on its width, because a label may wrap. It is asked for
        // at the same width that is then set.
        fieldRow.resize(320, fieldRow.heightForWidth(320));
        fieldRow.show();
        const Baselines baselines = baselinesOf(fieldRow);
        EXPECT_EQ(baselines.label, baselines.content) << row.name;
        // The content starts after the full label column, however short the label is: 90 plus the
        // spacing.
        EXPECT_EQ(row.content->x(), 90 + FieldRow::spacing) << row.name;
    }
}

TEST(FieldRow, LongLabelWrapsInItsColumnAndTheContentStaysPut)
{
    // The rows differ only in their label, so a difference in the content's geometry could come
    // only from the wrapping.
    FieldRow shortRow(QStringLiteral("Port"), 80, new CommitField(QStringLiteral("8020")));
    FieldRow longRow(QStringLiteral("Port de réception OSC des commandes de contrôle"), 80,
        new CommitField(QStringLiteral("8020")));
    for (FieldRow *row : { &shortRow, &longRow }) {
        row->resize(300, row->heightForWidth(300));
        row->show();
    }
    EXPECT_EQ(longRow.content()->geometry(), shortRow.content()->geometry());
    EXPECT_LE(longRow.label()->width(), 80);
    EXPECT_GT(longRow.label()->height(), shortRow.label()->height());
    EXPECT_EQ(baselinesOf(longRow).label, baselinesOf(longRow).content);
}

TEST(FieldRow, LabelShowsMarkupAsText)
{
    FieldRow row(QStringLiteral("<b>x</b>"), 120, new Chip(QStringLiteral("on")));
    row.resize(260, row.heightForWidth(260));
    row.show();
    EXPECT_EQ(row.label()->textFormat(), Qt::PlainText);
    // All eight characters are drawn: the ink spans far more than one bold "x".
    const QImage image = KitTest::render(row, Theme::background());
    // Starts as an empty span, with left past the last column and right before the first, so the
    // first inked pixel sets both.
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        // Stops at the label column's width of 120, so the chip's ink is not counted.
        for (int x = 0; x < 120; ++x) {
            if (KitTest::distance(image.pixelColor(x, y), Theme::background()) > 40) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    const QFontMetrics metrics = row.label()->fontMetrics();
    // The inked width is right - left + 1. The extra pixel and the 4 allow for the space beside
    // the outer glyphs and for faint edge pixels that the threshold skips.
    EXPECT_GE(right - left + 2, metrics.horizontalAdvance(QStringLiteral("<b>x</b>")) - 4);
}

TEST(SectionHeader, TitleInUpperCaseSpansTheRowWithTrailingAtTheEnd)
{
    QWidget column;
    auto *layout = new QVBoxLayout(&column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bare = new SectionHeader(QStringLiteral("Sorties <i>"));
    auto *withTrailing = new SectionHeader(QStringLiteral("Entrées"));
    auto *trailing = new Chip(QStringLiteral("3"));
    withTrailing->setTrailing(trailing);
    layout->addWidget(bare);
    layout->addWidget(withTrailing);
    column.resize(400, 80);
    column.show();
    // The tag is put in upper case like the rest of the title, and stays visible as text.
    EXPECT_EQ(bare->titleLabel()->text(), QStringLiteral("SORTIES <I>"));
    EXPECT_EQ(bare->titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(bare->width(), 400);
    // QRect::right() is x + width - 1, so a chip flush with the end of a 400 wide row ends at 399.
    EXPECT_EQ(trailing->geometry().right(), 399);
    EXPECT_EQ(withTrailing->layout()->spacing(), 8);
    EXPECT_EQ(withTrailing->layout()->contentsMargins().bottom(), 2);
}
