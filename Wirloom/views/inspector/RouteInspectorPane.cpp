/*
 * Values flow down and edits flow up. A signal from the model or the controller leads to refresh,
 * then showInspectedRoute, which builds the form when the route id differs and passes the route to
 * showRoute to fill the widgets. In the other direction a widget calls a RouteWrite, and
 * updateRoute tries the mutation on a copy of the document's route before the model gets it. The
 * build and show methods share the widget pointers, so a form must be built before it is shown,
 * and the pointers of a source group are null while that group is not up. Smoothing is the
 * exception: its values go straight to the controller.
 */
#include "RouteInspectorPane.h"

#include "CurvePreviewBox.h"
#include "DestinationCard.h"
#include "InspectorParts.h"
#include "InspectorPicker.h"
#include "SidewaysScrollArea.h"
#include "controller/ConnectionController.h"
#include "model/Localization.h"
#include "shell/AppModel.h"
#include "shell/edits/RouteEdits.h"
#include "views/address/OSCAddressField.h"
#include "views/inputs/ModuleSections.h"
#include "views/kit/CommitField.h"
#include "views/kit/FieldRow.h"
#include "views/kit/KitFont.h"
#include "views/kit/PlainText.h"
#include "views/kit/RouteOutputSmoothingControlView.h"
#include "views/kit/SectionHeader.h"
#include "views/kit/TextButton.h"
#include "views/kit/Theme.h"
#include "views/routes/RouteLiveGeneratedValueMeterView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
constexpr int labelWidth = 88;

// These kinds get their source rows from ModuleSections. A kind that is neither one of these nor
// MIDI falls through to the OSC path group in showSourceGroup, so a new module kind has to be
// added here.
bool isModuleKind(SourceKind kind)
{
    return kind == SourceKind::audio || kind == SourceKind::beatDetector
        || kind == SourceKind::leapMotion;
}

} // namespace

RouteInspectorPane::RouteInspectorPane(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_stack(new QStackedLayout(this))
{
    m_placeholder = InspectorParts::label(
        L(QStringLiteral("Sélectionner une route pour inspecter ses détails."),
            QStringLiteral("Select a route to inspect its details.")),
        KitFont::make(11.5), Theme::textFaint());
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_placeholder->setWordWrap(true);
    m_placeholder->setContentsMargins(12, 0, 12, 0);
    // The first widget added to a QStackedLayout becomes its current one, so the hint is the page
    // until a route is shown.
    m_stack->addWidget(m_placeholder);

    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_stack->addWidget(m_scroll);

    ConnectionController &controller = model.controller();
    connect(&model, &AppModel::selectedRouteIDsChanged, this, &RouteInspectorPane::refresh);
    connect(&model, &AppModel::visibleRoutesChanged, this, &RouteInspectorPane::refresh);
    connect(&controller, &ConnectionController::setlistChanged, this, &RouteInspectorPane::refresh);
    // A change of devices needs the full refresh because the device picker is refilled in
    // showDevices, at the end of that path.
    connect(
        &controller, &ConnectionController::midiDevicesChanged, this, &RouteInspectorPane::refresh);
    // Learning alters only the look of one button, so this signal skips the refresh of the form.
    connect(&controller, &ConnectionController::learnStateChanged, this,
        &RouteInspectorPane::showLearn);
    // Shows the selection that exists already, since no signal need arrive after construction.
    refresh();
}

void RouteInspectorPane::updateInspected(const RouteMutation &mutation)
{
    // Without a form there is no id to write to, so the mutation is dropped.
    if (m_routeID)
        updateRoute(*m_routeID, mutation);
}

// Needs m_routeID to be set, as it is dereferenced without a test. The callers run while a form is
// being built or shown, after buildForm has stored the id.
RouteInspectorPane::RouteWrite RouteInspectorPane::formWriter()
{
    // Bound to the id now: a field of this form that commits after another route became
    // inspected (its focus leaving as the form goes) still writes to its own route.
    return [this, id = *m_routeID](const RouteMutation &mutation) { updateRoute(id, mutation); };
}

void RouteInspectorPane::updateRoute(const QUuid &routeID, const RouteMutation &mutation)
{
    // A copy, so that the loop and the route reference stay valid while the model changes its
    // document and the signals of that change run.
    const ConnectionDocument document = m_model.controller().document();
    for (const ConnectionRoute &route : document.routes) {
        if (route.id != routeID)
            continue;
        // The mutation runs on a copy to allow the comparison below. Picking the kind the route
        // already has, for instance, leaves the copy equal, and the model is not called at all.
        ConnectionRoute changed = route;
        mutation(changed);
        if (!changed.isStructurallyEqual(route))
            m_model.updateRoute(
                route.id, [&changed](ConnectionRoute &stored) { stored = changed; });
        // Ids are taken as unique: the first match ends the search. A route that is gone matches
        // nothing and the loop runs out without a write.
        return;
    }
}

void RouteInspectorPane::refresh()
{
    // A field of the outgoing form may commit as it goes, which writes the document and asks
    // for another refresh: that one runs once this one is over.
    if (m_refreshing) {
        m_refreshAgain = true;
        return;
    }
    m_refreshing = true;
    // The flag is cleared before each pass, so a request made during the pass is still seen by the
    // loop test. If a field commits during the first pass, a second one runs with the new
    // document; if that one stays quiet, the loop ends. Several requests in one pass cost a single
    // extra pass.
    do {
        m_refreshAgain = false;
        showInspectedRoute();
    } while (m_refreshAgain);
    m_refreshing = false;
}

void RouteInspectorPane::showInspectedRoute()
{
    const std::optional<ConnectionRoute> route = m_model.inspectedRoute();
    if (!route) {
        clearForm();
        m_stack->setCurrentWidget(m_placeholder);
        return;
    }
    // An empty m_routeID is unequal to every id, so the first route after the hint builds a form
    // too. For the same id the widgets stay and only their values change.
    if (route->id != m_routeID)
        buildForm(*route);
    // Runs after a build as well, because buildForm leaves the pickers, the name, the source rows
    // and the cards without values.
    showRoute(*route);
    m_stack->setCurrentWidget(m_scroll);
}

void RouteInspectorPane::clearForm()
{
    // The id goes first: a commit set off by the teardown then finds no inspected route through
    // updateInspected, while the form's own writers still hold their id.
    m_routeID.reset();
    if (!m_form)
        return;
    // Resets m_group to none as well, so that the next form builds its own source rows even when
    // its route has the same kind of source.
    forgetSourceGroup();
    // takeWidget gives the form back to the caller. Left in place, it would be deleted on the spot
    // by the setWidget call of the next buildForm.
    QWidget *form = m_scroll->takeWidget();
    m_form = nullptr;
    // The cards are children of the form and go with it; emptying the list keeps showCards from
    // reusing them in the next form.
    m_cards.clear();
    // The form may be running the click that removed its route.
    InspectorParts::retire(form);
}

void RouteInspectorPane::buildForm(const ConnectionRoute &route)
{
    clearForm();
    // Must stand between clearForm, which resets the id, and formWriter, which reads it.
    m_routeID = route.id;
    const RouteWrite write = formWriter();
    m_form = new QWidget;
    m_layout = new QVBoxLayout(m_form);
    m_layout->setContentsMargins(12, 12, 12, 12);
    m_layout->setSpacing(14);

    auto *sourceHeader = new SectionHeader(L(
        QStringLiteral("Source (Entrée MIDI / OSC)"), QStringLiteral("Source (MIDI / OSC Input)")));
    sourceHeader->setTrailing(buildSourceHeader());
    m_layout->addWidget(sourceHeader);

    m_kind = InspectorPicker::make();
    // Each item carries its enum value as data, so the handler does not depend on the order of the
    // rows.
    for (const SourceKind kind : allCases<SourceKind>())
        m_kind->addItem(label(kind), static_cast<int>(kind));
    // QComboBox emits activated only for a choice by the user, so showing a route's kind does not
    // write it back.
    connect(m_kind, &QComboBox::activated, this, [this, write](int index) {
        const auto kind = static_cast<SourceKind>(m_kind->itemData(index).toInt());
        write([kind](ConnectionRoute &edited) {
            // The signal also comes when the current item is chosen again; the test keeps
            // switchKind from running on a source that already has this kind.
            if (edited.source.kind != kind)
                RouteEdits::switchKind(edited, kind);
        });
    });
    addRow(L(QStringLiteral("Type"), QStringLiteral("Kind")), m_kind);

    // An empty slot that showSourceGroup fills. Swapping the source rows inside it leaves the rows
    // above and below in place.
    m_sourceLayout = new QVBoxLayout;
    m_sourceLayout->setContentsMargins(0, 0, 0, 0);
    m_layout->addLayout(m_sourceLayout);

    m_name = new CommitField(QString());
    m_name->setPlaceholderText(QStringLiteral("#outil #lumiere"));
    m_name->setOnCommit([write](const QString &text) {
        write([&text](ConnectionRoute &edited) { edited.label = text; });
    });
    addRow(L(QStringLiteral("Nom & #tags"), QStringLiteral("Name & #tags")), m_name);

    m_meter = new RouteLiveGeneratedValueMeterView(
        m_model.controller().telemetry(route), route.primaryDestination());
    m_meter->setTint(Theme::alive());
    addRow(L(QStringLiteral("Valeur Out"), QStringLiteral("Live Value")), m_meter);

    m_smoothing = new RouteOutputSmoothingControlView(route.outputSmoothing);
    m_smoothing->setTint(Theme::accent());
    const QUuid id = route.id;
    // The last argument tells a value that is still moving (false) from the committed one (true).
    // Both handlers use the captured id, so a late commit still names the route this form was
    // built for.
    m_smoothing->setOnLiveChange([this, id](double value) {
        m_model.controller().setRouteOutputSmoothingLive(id, value, false);
    });
    m_smoothing->setOnCommit([this, id](double value) {
        m_model.controller().setRouteOutputSmoothingLive(id, value, true);
    });
    addRow(L(QStringLiteral("Lissage Out"), QStringLiteral("Smoothing")), m_smoothing);

    m_rate = InspectorPicker::make();
    for (const SendFrequencyHz rate : allCases<SendFrequencyHz>())
        m_rate->addItem(label(rate), static_cast<int>(rate));
    m_rate->setToolTip(
        L(QStringLiteral(
              "Fréquence d'envoi maximale de cette donnée (1, 10, 20, 30, 60, 120 ou 240 Hz)"),
            QStringLiteral(
                "Maximum send frequency for this data (1, 10, 20, 30, 60, 120, or 240 Hz)")));
    connect(m_rate, &QComboBox::activated, this, [this, write](int index) {
        const auto rate = static_cast<SendFrequencyHz>(m_rate->itemData(index).toInt());
        write([rate](ConnectionRoute &edited) { edited.sendRateHz = rate; });
    });
    addRow(L(QStringLiteral("Fréquence Out"), QStringLiteral("Send Rate")), m_rate);

    m_softTakeover = new QCheckBox(L(QStringLiteral("Soft-Takeover (Pickup fader sans saut)"),
        QStringLiteral("Soft-Takeover (Fader pickup without jump)")));
    m_softTakeover->setFont(KitFont::make(11));
    QPalette dim = m_softTakeover->palette();
    dim.setColor(QPalette::WindowText, Theme::textDim());
    m_softTakeover->setPalette(dim);
    // Listens to clicked and not to toggled: setChecked in showRoute emits toggled but never
    // clicked, so displaying a route cannot write to it.
    connect(m_softTakeover, &QCheckBox::clicked, this,
        [write](bool on) { write([on](ConnectionRoute &edited) { edited.softTakeover = on; }); });
    m_layout->addWidget(m_softTakeover);

    m_layout->addWidget(divider());
    m_layout->addWidget(new SectionHeader(L(QStringLiteral("Courbe de réponse & Calibration"),
        QStringLiteral("Response Curve & Calibration"))));
    m_curve
        = new CurvePreviewBox(route.primaryDestination(), m_model.controller().telemetry(route));
    m_layout->addWidget(m_curve);
    m_layout->addWidget(divider());

    m_targetsHeader = new SectionHeader(QString());
    m_fanOut = new TextButton(
        QStringLiteral("Fan-out"), [write] { write(RouteEdits::addFanOutDestination); });
    m_fanOut->setSymbol(QStringLiteral("plus"));
    m_fanOut->setCompact(true);
    m_fanOut->setTint(Theme::osc());
    m_fanOut->setToolTip(PlainText::toolTip(
        L(QStringLiteral(
              "Ajouter une cible OSC supplémentaire pilotée simultanément par ce même fader"),
            QStringLiteral("Add an extra OSC target driven simultaneously by this same fader"))));
    m_targetsHeader->setTrailing(m_fanOut);
    m_layout->addWidget(m_targetsHeader);
    m_cardsLayout = new QVBoxLayout;
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    m_cardsLayout->setSpacing(14);
    m_layout->addLayout(m_cardsLayout);

    m_layout->addWidget(buildButtons());
    m_layout->addStretch();
    // Comes last because QScrollArea wants the widget's layout in place before setWidget. From
    // here on the scroll area owns the form.
    m_scroll->setWidget(m_form);
}

QWidget *RouteInspectorPane::buildSourceHeader()
{
    // Reads the id at the time of the click, unlike the form's writers, which keep the one they
    // were made with.
    m_learn = new TextButton(QStringLiteral("Learn"), [this] {
        if (m_routeID)
            m_model.toggleLearn(*m_routeID);
    });
    m_learn->setSymbol(QStringLiteral("scope"));
    m_learn->setCompact(true);
    return m_learn;
}

void RouteInspectorPane::addRow(const QString &label, QWidget *content)
{
    m_layout->addWidget(new FieldRow(label, labelWidth, content));
}

// Builds the rows empty. showSourceGroup fills them on every refresh and takes a non-null
// m_channel as the sign that they exist, so the device, channel and number widgets must be created
// together.
QWidget *RouteInspectorPane::buildMIDIGroup()
{
    auto *group = new QWidget;
    auto *rows = new QVBoxLayout(group);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(14);
    const RouteWrite write = formWriter();

    m_device = InspectorPicker::make();
    connect(m_device, &QComboBox::activated, this, [this, write](int index) {
        // The item data is the device id, or "*" for the entry that stands for all controllers.
        const QString device = m_device->itemData(index).toString();
        write([&device](ConnectionRoute &edited) { edited.source.deviceID = device; });
    });
    rows->addWidget(new FieldRow(
        L(QStringLiteral("Contrôleur"), QStringLiteral("Device")), labelWidth, m_device));

    auto *channelRow = new QWidget;
    auto *line = new QHBoxLayout(channelRow);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    const QFont mono = KitFont::make(11, QFont::Normal, true);
    m_channel = InspectorParts::numberField(44);
    m_number = InspectorParts::numberField(48);
    m_channel->setOnCommit([write](const QString &text) {
        // Text that gives no channel ends here: the route keeps its old one and the document is
        // not touched. The number field below works alike.
        if (const std::optional<int> channel = RouteEdits::channelFromText(text))
            write([&](ConnectionRoute &edited) { edited.source.midiChannel = *channel; });
    });
    m_number->setOnCommit([write](const QString &text) {
        if (const std::optional<int> number = RouteEdits::numberFromText(text))
            write([&](ConnectionRoute &edited) { edited.source.midiNumber = *number; });
    });
    line->addWidget(InspectorParts::label(QStringLiteral("Ch"), mono, Theme::textDim()));
    line->addWidget(m_channel);
    line->addWidget(InspectorParts::label(QStringLiteral("CC/Note"), mono, Theme::textDim()));
    line->addWidget(m_number);
    line->addStretch();
    rows->addWidget(new FieldRow(
        L(QStringLiteral("Canal & N°"), QStringLiteral("Channel & #")), labelWidth, channelRow));
    return group;
}

QWidget *RouteInspectorPane::buildOSCPathGroup()
{
    const RouteWrite write = formWriter();
    m_sourceAddress = new OSCAddressField(m_model, true);
    m_sourceAddress->setFontSize(11);
    m_sourceAddress->setAllowEmpty(false);
    m_sourceAddress->setShowPaletteButton(true);
    m_sourceAddress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_sourceAddress->setOnCommitAddress([write](const QString &address) {
        write([&](ConnectionRoute &edited) { edited.source.oscAddress = address; });
    });
    // A picked parameter goes through RouteEdits with its path, whereas a typed address above
    // replaces just the address field.
    m_sourceAddress->setOnSelectParameter([write](
                                              const QString &, const OSCQueryParameter &parameter) {
        write([&](ConnectionRoute &edited) { RouteEdits::pickSourcePath(edited, parameter.path); });
    });
    return new FieldRow(
        L(QStringLiteral("Adresse OSC"), QStringLiteral("OSC Path")), labelWidth, m_sourceAddress);
}

QWidget *RouteInspectorPane::buildButtons()
{
    auto *buttons = new QWidget;
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    // Both buttons go by the model's selection and not by the id of this form.
    auto *duplicate = new TextButton(L(QStringLiteral("Dupliquer"), QStringLiteral("Duplicate")),
        [this] { m_model.duplicateSelectedRoute(); });
    duplicate->setSymbol(QStringLiteral("plus.square.on.square"));
    duplicate->setCompact(true);
    m_delete = new TextButton(L(QStringLiteral("Supprimer"), QStringLiteral("Delete")),
        [this] { m_model.deleteSelectedRoutes(); });
    m_delete->setSymbol(QStringLiteral("trash"));
    m_delete->setCompact(true);
    m_delete->setDestructive(true);
    row->addWidget(duplicate);
    row->addStretch();
    row->addWidget(m_delete);
    return buttons;
}

QWidget *RouteInspectorPane::divider()
{
    QWidget *line = InspectorParts::filled(new QWidget, Theme::separator());
    line->setFixedHeight(1);
    return line;
}

void RouteInspectorPane::showRoute(const ConnectionRoute &route)
{
    showLearn();
    InspectorPicker::show(m_kind, static_cast<int>(route.source.kind));
    showSourceGroup(route);
    m_name->setValue(route.label);
    // Fetched anew for each show and given to both the meter and the curve, which would otherwise
    // stay on the telemetry they were built with.
    RouteLiveTelemetry *telemetry = m_model.controller().telemetry(route);
    const ConnectionDestination primary = route.primaryDestination();
    m_meter->setTelemetry(telemetry);
    m_meter->setDestination(primary);
    m_meter->setFallbackInputValue(route.lastInputValue);
    m_smoothing->setSmoothing(route.outputSmoothing);
    InspectorPicker::show(m_rate, static_cast<int>(route.sendRateHz));
    {
        const QSignalBlocker blocker(m_softTakeover);
        m_softTakeover->setChecked(route.softTakeover);
    }
    m_curve->setTelemetry(telemetry);
    m_curve->setDestination(primary);
    // The count is part of the title and so is rebuilt each time: three destinations give "Output
    // Targets (3)".
    m_targetsHeader->setTitle(
        L(QStringLiteral("Cibles de sortie ("), QStringLiteral("Output Targets ("))
        + QString::number(route.destinations.size()) + QLatin1Char(')'));
    showCards(route);
}

void RouteInspectorPane::showSourceGroup(const ConnectionRoute &route)
{
    const SourceKind kind = route.source.kind;
    const SourceGroup group = isModuleKind(kind) ? SourceGroup::module
        : isMIDI(kind)                           ? SourceGroup::midi
                                                 : SourceGroup::oscPath;
    // All MIDI kinds share one group and all OSC path kinds another, so moving within either keeps
    // the fields. A module section belongs to one kind: going from audio to beatDetector rebuilds
    // it although the group is module both times.
    if (group != m_group || (group == SourceGroup::module && kind != m_moduleKind)) {
        // Has to precede the assignments below, since it sets m_group back to none.
        forgetSourceGroup();
        m_group = group;
        m_moduleKind = kind;
        if (group == SourceGroup::module) {
            m_moduleSection = ModuleSections::forDocumentRoute(m_model, route);
            // The outer scroll area has its horizontal bar off, so a section wider than the pane
            // needs sideways scrolling of its own.
            m_sourceGroup = new SidewaysScrollArea(m_moduleSection);
        } else {
            m_sourceGroup = group == SourceGroup::midi ? buildMIDIGroup() : buildOSCPathGroup();
        }
        m_sourceLayout->addWidget(m_sourceGroup);
    }
    // The null tests pick the group that is up. A module section passes both and gets no values
    // here.
    if (m_channel) {
        showDevices(route);
        m_channel->setValue(QString::number(route.source.midiChannel));
        m_number->setValue(QString::number(route.source.midiNumber));
    }
    if (m_sourceAddress)
        m_sourceAddress->setAddress(route.source.oscAddress);
}

void RouteInspectorPane::forgetSourceGroup()
{
    // The members are cleared before the widget is retired, so code that runs during its removal
    // finds null instead of a field on its way out. m_moduleKind may keep its value, as it counts
    // only while m_group is module.
    QWidget *group = m_sourceGroup;
    m_sourceGroup = nullptr;
    m_moduleSection = nullptr;
    m_sourceAddress = nullptr;
    m_device = nullptr;
    m_channel = nullptr;
    m_number = nullptr;
    m_group = SourceGroup::none;
    InspectorParts::retire(group);
}

void RouteInspectorPane::showDevices(const ConnectionRoute &route)
{
    const QSignalBlocker blocker(m_device);
    m_device->clear();
    m_device->addItem(
        L(QStringLiteral("Tous les contrôleurs (*)"), QStringLiteral("All Controllers (*)")),
        QStringLiteral("*"));
    for (const MIDIDeviceDescriptor &device : m_model.controller().midiDevices())
        m_device->addItem(device.displayTitle(), device.id);
    // findData gives -1 for an id that is not in the list, which leaves the picker blank. A route
    // whose controller is unplugged thus shows no device but keeps its deviceID.
    m_device->setCurrentIndex(m_device->findData(route.source.deviceID));
}

void RouteInspectorPane::showCards(const ConnectionRoute &route)
{
    QList<DestinationCard *> kept;
    for (const ConnectionDestination &destination : route.destinations) {
        // Cards are matched by destination id, so a card survives edits and moves of its
        // destination. With cards A, B, C and destinations C, A, D, kept becomes C, A and a new D,
        // and B is retired below.
        const auto existing = std::find_if(m_cards.cbegin(), m_cards.cend(),
            [&](const DestinationCard *card) { return card->destinationID() == destination.id; });
        if (existing != m_cards.cend()) {
            kept.append(*existing);
            continue;
        }
        kept.append(new DestinationCard(m_model, destination.id, formWriter()));
    }
    for (DestinationCard *card : std::as_const(m_cards)) {
        if (!kept.contains(card))
            InspectorParts::retire(card);
    }
    // An unchanged list skips the relayout. Otherwise all kept cards leave the layout before any
    // returns, because addWidget appends and the cards must end up in destination order.
    if (kept != m_cards) {
        for (DestinationCard *card : kept)
            m_cardsLayout->removeWidget(card);
        for (DestinationCard *card : kept)
            m_cardsLayout->addWidget(card);
        m_cards = kept;
    }
    const QList<OSCTarget> targets = m_model.controller().document().targets;
    // The loop above added one card per destination in order, so the same index is valid in both
    // lists.
    for (int index = 0; index < m_cards.size(); ++index)
        m_cards.at(index)->show(route.destinations.at(index), index, m_cards.size(), targets);
}

void RouteInspectorPane::showLearn()
{
    // The id is tested as well as the pointer because clearForm resets the id but leaves m_learn
    // as it was.
    if (!m_learn || !m_routeID)
        return;
    const ConnectionController &controller = m_model.controller();
    // Learning for another route leaves this button plain.
    m_learn->setProminent(controller.isLearning() && controller.learnTargetRouteID() == m_routeID);
}
