/*
 * Builds a page of sample controls in two columns and draws it into an image. The constructor
 * calls one builder per section; a builder creates its controls, puts them into different states
 * and wraps them with row() and section(). On the way, controls with text are registered through
 * addLabel with the colour that text should have, which is what labels() hands out. Controls are
 * created without a parent and get one when they are added to a layout that belongs to a widget.
 * Positions of registered controls are meaningful once render() has sized the page.
 */
#include "KitGallery.h"

#include "controller/RouteLiveTelemetry.h"
#include "model/Format.h"
#include "views/kit/ActionChip.h"
#include "views/kit/Chip.h"
#include "views/kit/CommitField.h"
#include "views/kit/ConnectionHeroGraphic.h"
#include "views/kit/FieldRow.h"
#include "views/kit/IconButton.h"
#include "views/kit/InteractiveMiniFader.h"
#include "views/kit/RouteOutputSmoothingControlView.h"
#include "views/kit/SectionHeader.h"
#include "views/kit/SmoothParameterSlider.h"
#include "views/kit/TextButton.h"
#include "views/kit/Theme.h"
#include "views/routes/RouteLiveGeneratedValueMeterView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The click handler does nothing, as the page is only looked at. Without a symbol setSymbol is not
// called, and the button keeps its text-only form.
TextButton *textButton(const QString &title, const QString &symbol = {})
{
    auto *button = new TextButton(title, [] {});
    if (!symbol.isEmpty())
        button->setSymbol(symbol);
    return button;
}

// Sets inMax to 1.0 to go with the meter samples, which are at most 0.95; the other fields keep
// their defaults.
ConnectionDestination unitDestination()
{
    ConnectionDestination destination;
    destination.inMax = 1.0;
    return destination;
}
} // namespace

KitGallery::KitGallery(QWidget *parent)
    : QWidget(parent)
{
    // Makes Qt fill the page with the palette's Window colour before anything else is painted, so
    // the palette change below decides the page's background.
    setAutoFillBackground(true);
    // palette() returns a const reference, so a copy is changed and set again. The copy has the
    // same name as the method, which is why the call needs this.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::background());
    setPalette(palette);

    auto *columns = new QHBoxLayout(this);
    // The margins also keep the corners of the page free of controls, so they show the plain
    // background.
    columns->setContentsMargins(24, 20, 24, 20);
    columns->setSpacing(36);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    left->setSpacing(18);
    right->setSpacing(18);
    // Equal stretch factors share the width between the columns. At 1180 wide, 1180 - 48 of
    // margins - 36 of spacing leaves 1096, or 548 for each, if the contents fit.
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    left->addWidget(buttonsSection());
    left->addWidget(chipsSection());
    left->addWidget(fieldsSection());
    // Takes up the spare height, so the sections stay together at the top and are not spread over
    // the column.
    left->addStretch(1);
    right->addWidget(fadersSection());
    right->addWidget(metersSection());
    right->addWidget(heroSection());
    right->addStretch(1);
}

QImage KitGallery::render(const QSize &size)
{
    resize(size);
    QImage image(size, QImage::Format_ARGB32);
    image.setDevicePixelRatio(1.0);
    // A new QImage holds undefined pixels, so it is cleared before it is painted on.
    image.fill(Qt::transparent);
    // Needs the qualified name, because render(const QSize &) hides the overloads of the base
    // class. Qt lays out a widget that was not shown before drawing it, so the page need not
    // appear on screen.
    QWidget::render(&image);
    return image;
}

// Lines the widgets up from the left, centred vertically. The stretch at the end takes the spare
// width, so the controls are not pulled apart. The new container becomes their parent, and has
// none itself until the caller places it.
QWidget *KitGallery::row(const QList<QWidget *> &widgets)
{
    auto *container = new QWidget;
    auto *layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QWidget *widget : widgets)
        layout->addWidget(widget, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return container;
}

// Puts a header above the body and registers the header's title, so section titles are among the
// labels too. A null trailing widget leaves the end of the header empty.
QWidget *KitGallery::section(const QString &title, QWidget *body, QWidget *trailing)
{
    auto *container = new QWidget;
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *header = new SectionHeader(title);
    if (trailing)
        header->setTrailing(trailing);
    addLabel(header->titleLabel(), Theme::textDim());
    layout->addWidget(header);
    layout->addWidget(body);
    return container;
}

QWidget *KitGallery::buttonsSection()
{
    auto *plain = textButton(QStringLiteral("Annuler"));
    auto *save = textButton(QStringLiteral("Enregistrer"), QStringLiteral("square.and.arrow.down"));
    save->setProminent(true);
    auto *remove = textButton(QStringLiteral("Supprimer"), QStringLiteral("trash"));
    remove->setDestructive(true);
    auto *signal = textButton(QStringLiteral("Signal Test"), QStringLiteral("waveform"));
    signal->setTint(Theme::alive());
    auto *learn = textButton(QStringLiteral("Learn"), QStringLiteral("scope"));
    learn->setCompact(true);
    auto *apply = textButton(QStringLiteral("Appliquer"));
    apply->setProminent(true);
    apply->setDisabled(true);
    // The registered colour follows the button's state: a prominent button writes in the
    // background colour, a tinted one in its tint, and a disabled one in the faint colour even
    // when it is also prominent. The other buttons are on the page but not registered.
    addLabel(plain, Theme::text());
    addLabel(save, Theme::background());
    addLabel(signal, Theme::alive());
    addLabel(apply, Theme::textFaint());

    auto *play = new IconButton(QStringLiteral("play.fill"), [] {});
    auto *metronome = new IconButton(QStringLiteral("metronome.fill"), [] {});
    metronome->setActive(true);
    auto *pad = new IconButton(QStringLiteral("gamecontroller.fill"), [] {});
    pad->setActive(true);
    pad->setTint(Theme::standby());
    auto *bin = new IconButton(QStringLiteral("trash"), [] {});
    bin->setDisabled(true);
    // A name with no symbol behind it, so that the page also shows what a button looks like then.
    auto *unknown = new IconButton(QStringLiteral("no.such.symbol"), [] {});

    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(row({ plain, save, remove, signal }));
    layout->addWidget(row({ learn, apply, play, metronome, pad, bin, unknown }));
    return section(QStringLiteral("Boutons"), body, new Chip(QStringLiteral("12")));
}

QWidget *KitGallery::chipsSection()
{
    auto *cc = new Chip(QStringLiteral("CC 7"));
    cc->setTint(Theme::tcp());
    auto *osc = new Chip(QStringLiteral("OSC"));
    osc->setTint(Theme::osc());
    osc->setFilled(true);
    auto *midi = new ActionChip(QStringLiteral("MIDI"), [] {});
    midi->setTint(Theme::tcp());
    midi->setActive(true);
    auto *beat = new ActionChip(QStringLiteral("Beat"), [] {});
    beat->setTint(Theme::accent());
    // Created without a handler, unlike the two chips above. The tags in its title show whether
    // markup appears as typed.
    auto *label = new ActionChip(QStringLiteral("<b>x</b>"));
    label->setTint(Theme::warning());
    addLabel(cc, Theme::tcp());
    addLabel(beat, Theme::accent());
    addLabel(label, Theme::warning());
    return section(QStringLiteral("Étiquettes"), row({ cc, osc, midi, beat, label }));
}

QWidget *KitGallery::fieldsSection()
{
    auto *name = new CommitField(QStringLiteral("Kinevo"));
    auto *host = new CommitField(QStringLiteral("127.0.0.1"));
    host->setMonospaced(true);
    // Left empty so that the placeholder set below is visible.
    auto *address = new CommitField(QString());
    address->setPlaceholderText(QStringLiteral("/wirloom/…"));
    auto *port = new CommitField(QStringLiteral("9170"));
    port->setMonospaced(true);
    port->setAlignment(Qt::AlignRight);
    // Fixes both the minimum and the maximum width at 70, so the Expanding policy given to the
    // fields below cannot widen this one.
    port->setFixedWidth(70);
    addLabel(name, Theme::text());

    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    const QList<std::pair<QString, QWidget *>> rows = {
        { QStringLiteral("Nom"), name },
        { QStringLiteral("Hôte"), host },
        { QStringLiteral("Adresse"), address },
        { QStringLiteral("Port de contrôle OSC entrant"), port },
    };
    for (const auto &[label, content] : rows) {
        // The field may take the width left beside the label column of 110, while its height stays
        // at its size hint.
        content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *fieldRow = new FieldRow(label, 110, content);
        addLabel(fieldRow->label(), Theme::textDim());
        layout->addWidget(fieldRow);
    }
    return section(QStringLiteral("Champs"), body);
}

QWidget *KitGallery::fadersSection()
{
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // Both ends of the range and a value between them, so the page shows an empty, a partly filled
    // and a full fader.
    const QList<std::pair<qreal, QColor>> faders
        = { { 0.0, Theme::tcp() }, { 0.42, Theme::osc() }, { 1.0, Theme::alive() } };
    for (const auto &[fraction, tint] : faders) {
        // The caption is the fraction on a scale of 127: 0.42 * 127 = 53.34, which Format::number
        // turns into text. No scrub callback is set, so these faders only display.
        auto *fader = new InteractiveMiniFader(fraction, Format::number(fraction * 127), tint);
        fader->setFixedHeight(18);
        layout->addWidget(fader);
        addLabel(fader, Theme::text());
    }
    auto *gain = new SmoothParameterSlider(1.8, 0.0, 4.0);
    // The 54 is the width kept for the text; the track gets what remains beside it. The second
    // slider has no formatter.
    gain->setValueFormatter([](qreal value) { return Format::number(value) + " ×"; }, 54);
    auto *plainSlider = new SmoothParameterSlider(0.65, 0.0, 1.0);
    plainSlider->setTint(Theme::alive());
    layout->addWidget(gain);
    layout->addWidget(plainSlider);
    auto *raw = new RouteOutputSmoothingControlView(0.0);
    auto *smoothed = new RouteOutputSmoothingControlView(0.25);
    smoothed->setTint(Theme::osc());
    layout->addWidget(raw);
    layout->addWidget(smoothed);
    return section(QStringLiteral("Faders et curseurs"), body);
}

QWidget *KitGallery::metersSection()
{
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The first entry has neither input nor output, so the page also shows a meter with nothing to
    // display.
    const struct {
        std::optional<double> input;
        std::optional<double> output;
        QColor tint;
    } meters[] = {
        { std::nullopt, std::nullopt, Theme::tcp() },
        { 0.45, 0.45, Theme::osc() },
        { 0.95, 0.95, Theme::alive() },
    };
    for (const auto &meter : meters) {
        auto *telemetry = new RouteLiveTelemetry(
            meter.input, std::nullopt, meter.output, std::nullopt, std::nullopt, body);
        auto *view = new RouteLiveGeneratedValueMeterView(telemetry, unitDestination());
        view->setTint(meter.tint);
        view->setFixedHeight(RouteLiveGeneratedValueMeterView::meterHeight);
        layout->addWidget(view);
        // The text is expected in white whatever the meter's tint.
        addLabel(view, Qt::white);
    }
    return section(QStringLiteral("Mesures"), body);
}

QWidget *KitGallery::heroSection()
{
    // The same drawing at one size and at twice that size, to show how it scales. Only the section
    // title is registered here.
    return section(QStringLiteral("Illustration"),
        row({ new ConnectionHeroGraphic(46), new ConnectionHeroGraphic(92) }));
}
