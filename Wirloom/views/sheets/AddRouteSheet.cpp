/*
 * Collects an input, an output address, a target and an output range, and turns them into one
 * route with a single destination. The two build methods create the rows and connect them to
 * members that hold the addresses, the memo and any range taken from a chosen parameter. Changing
 * the input kind only shows or hides rows; their values stay in place. Picking a parameter from an
 * address field fills several of these at once through the adopt methods. Nothing reaches the
 * document until submit, which reads the widgets and members together, falls back where text does
 * not read, adds the route and closes.
 */
#include "AddRouteSheet.h"

#include "model/Format.h"
#include "model/Localization.h"
#include "model/SensorCatalog.h"
#include "shell/AppModel.h"
#include "shell/edits/DestinationEdits.h"
#include "shell/edits/TypedNumber.h"
#include "views/address/FocusAwareOSCField.h"
#include "views/address/OSCAddressField.h"
#include "views/kit/FieldRow.h"
#include "views/kit/FitComboBox.h"
#include "views/kit/TextButton.h"
#include "views/kit/Theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr int labelWidth = 115;

// Puts two widgets side by side, with an optional one between them; middle may be null. The row's
// layout takes them as children of the row, and the closing stretch keeps them packed to the left.
QWidget *pair(QWidget *first, QWidget *middle, QWidget *second)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(first);
    if (middle)
        layout->addWidget(middle);
    layout->addWidget(second);
    layout->addStretch(1);
    return row;
}

// Shared setup of both address fields. An empty address is not allowed here, unlike a preset's
// trigger, since a route needs both ends. The callbacks are left to the caller, because input and
// output react differently to a commit.
OSCAddressField *addressField(AppModel &model, bool isInput, const QString &name,
    const QString &address, const QString &placeholder)
{
    auto *field = new OSCAddressField(model, isInput);
    field->setObjectName(name);
    field->setFontSize(11);
    field->setShowPaletteButton(true);
    field->setAllowEmpty(false);
    field->setPlaceholder(placeholder);
    field->setAddress(address);
    return field;
}

// The last non-empty piece of an address, "" when it has none.
} // namespace

AddRouteSheet::AddRouteSheet(AppModel &model, std::function<void()> close, QWidget *parent)
    : SheetView(QStringLiteral("AddRouteSheet"), 440, 14, parent)
    , m_model(model)
    , m_close(std::move(close))
{
    addTitle(L(QStringLiteral("Ajouter une route MIDI / OSC → OSC"),
        QStringLiteral("Add MIDI / OSC → OSC Route")));
    buildInputRows();
    addDivider();
    buildOutputRows();

    auto *add = new TextButton(
        L(QStringLiteral("Ajouter la route"), QStringLiteral("Add Route")), [this] { submit(); });
    add->setObjectName(QStringLiteral("confirm"));
    add->setSymbol(QStringLiteral("plus"));
    add->setProminent(true);
    addButtonRow(
        plainButton(L(QStringLiteral("Annuler"), QStringLiteral("Cancel")), m_close), { add });
    setReturnAction([this] { submit(); });
    // Hides the rows that do not apply to the initial kind. It has to follow buildInputRows, which
    // creates the three rows it touches.
    showRowsOfKind();
}

void AddRouteSheet::buildInputRows()
{
    m_kind = new FitComboBox;
    m_kind->setObjectName(QStringLiteral("sourceKind"));
    // Each entry carries its kind as an int, which is what sourceKind reads back and what
    // adoptInputParameter searches for; the two must keep the same type.
    for (SourceKind kind : allCases<SourceKind>())
        m_kind->addItem(::label(kind), QVariant::fromValue(static_cast<int>(kind)));
    // Connected after the list is filled: adding the first item moves the index from -1 to 0 and
    // would call showRowsOfKind while the row pointers are still null.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &AddRouteSheet::showRowsOfKind);
    column().addWidget(new FieldRow(
        L(QStringLiteral("Type d'entrée"), QStringLiteral("Input Kind")), labelWidth, m_kind));

    m_device = new FitComboBox;
    m_device->setObjectName(QStringLiteral("deviceID"));
    // Added first, so it is the current entry from the start and an untouched box yields "*". The
    // devices below are read once, when the dialog is built.
    m_device->addItem(
        L(QStringLiteral("Tous les contrôleurs (*)"), QStringLiteral("All Controllers (*)")),
        QStringLiteral("*"));
    for (const MIDIDeviceDescriptor &device : m_model.controller().midiDevices())
        m_device->addItem(device.displayTitle(), device.id);
    m_deviceRow = new FieldRow(
        L(QStringLiteral("Contrôleur MIDI"), QStringLiteral("MIDI Device")), labelWidth, m_device);
    column().addWidget(m_deviceRow);

    m_channel
        = lineEdit(QStringLiteral("channel"), QStringLiteral("1"), QStringLiteral("1"), true, 60);
    m_number
        = lineEdit(QStringLiteral("number"), QStringLiteral("0"), QStringLiteral("0"), true, 70);
    m_channelRow
        = new FieldRow(L(QStringLiteral("Canal & CC/Note"), QStringLiteral("Channel & CC/Note")),
            labelWidth, pair(m_channel, nullptr, m_number));
    column().addWidget(m_channelRow);

    m_inputAddress = addressField(m_model, true, QStringLiteral("oscAddress"), m_oscAddress,
        QStringLiteral("/layer/current/oscillate"));
    // Each edit is held at once, as the field's own address, so that leaving the field commits
    // only what normalising changes.
    m_inputAddress->setOnLiveTextChange([this](const QString &text) {
        m_oscAddress = text;
        m_inputAddress->setAddress(text);
    });
    m_inputAddress->setOnCommitAddress([this](const QString &text) {
        m_oscAddress = text;
        m_inputAddress->setAddress(text);
    });
    m_inputAddress->setOnSelectParameter(
        [this](const QString &, const OSCQueryParameter &parameter) {
            adoptInputParameter(parameter);
        });
    m_inputAddressRow
        = new FieldRow(L(QStringLiteral("Adresse OSC In"), QStringLiteral("OSC In Path")),
            labelWidth, m_inputAddress);
    column().addWidget(m_inputAddressRow);
}

void AddRouteSheet::buildOutputRows()
{
    m_target = new FitComboBox;
    m_target->setObjectName(QStringLiteral("targetID"));
    // The label is only for reading; the target's id, kept as item data, is what the route will
    // store.
    for (const OSCTarget &target : m_model.controller().document().targets) {
        m_target->addItem(
            target.numberedBadge() + QStringLiteral(" (") + target.endpointLabel() + u')',
            target.id);
    }
    column().addWidget(new FieldRow(
        L(QStringLiteral("Cible OSC"), QStringLiteral("OSC Target")), labelWidth, m_target));

    m_outputAddress = addressField(m_model, false, QStringLiteral("destAddress"), m_destAddress,
        QStringLiteral("/setCurrentToolSize"));
    // Set by hand for the initial target, because the connection below is made after the list is
    // filled and reports only later changes.
    m_outputAddress->setTargetId(targetID());
    connect(m_target, &QComboBox::currentIndexChanged, this,
        [this] { m_outputAddress->setTargetId(targetID()); });
    // Typing updates the address alone; the memo is recomputed in commitOutputAddress.
    m_outputAddress->setOnLiveTextChange([this](const QString &text) {
        m_destAddress = text;
        m_outputAddress->setAddress(text);
    });
    m_outputAddress->setOnCommitAddress([this](const QString &text) { commitOutputAddress(text); });
    m_outputAddress->setOnSelectParameter(
        [this](const QString &server, const OSCQueryParameter &parameter) {
            adoptOutputParameter(server, parameter);
        });
    column().addWidget(
        new FieldRow(L(QStringLiteral("Adresse de sortie"), QStringLiteral("Output Address")),
            labelWidth, m_outputAddress));

    m_outMin
        = lineEdit(QStringLiteral("outMin"), QStringLiteral("0"), QStringLiteral("0"), true, 75);
    m_outMax
        = lineEdit(QStringLiteral("outMax"), QStringLiteral("10"), QStringLiteral("10"), true, 75);
    column().addWidget(new FieldRow(
        L(QStringLiteral("Plage de sortie"), QStringLiteral("Output Range")), labelWidth,
        pair(m_outMin, label(QStringLiteral("→"), 12, Theme::textDim()), m_outMax)));
}

void AddRouteSheet::showRowsOfKind()
{
    const bool midi = isMIDI(sourceKind());
    m_deviceRow->setVisible(midi);
    m_channelRow->setVisible(midi);
    m_inputAddressRow->setVisible(!midi);
}

SourceKind AddRouteSheet::sourceKind() const
{
    return static_cast<SourceKind>(m_kind->currentData().toInt());
}

// Empty when the box has no entries, in which case Qt gives a current index of -1.
std::optional<QUuid> AddRouteSheet::targetID() const
{
    if (m_target->currentIndex() < 0)
        return std::nullopt;
    return m_target->currentData().toUuid();
}

// Takes the parameter's path as the input address. When SensorCatalog knows the path, the kind is
// switched to match, and the index change then updates the visible rows through showRowsOfKind;
// for other paths the chosen kind stays.
void AddRouteSheet::adoptInputParameter(const OSCQueryParameter &parameter)
{
    m_oscAddress = parameter.path;
    m_inputAddress->setAddress(parameter.path);
    if (const auto channel = SensorCatalog::channel(parameter.path))
        m_kind->setCurrentIndex(m_kind->findData(static_cast<int>(channel->kind)));
}

// Fills the output side from one parameter: target, address, memo and range. The target is found
// by comparing its name with the server's, ignoring case; the first match wins, and without a
// match the current target stays.
void AddRouteSheet::adoptOutputParameter(const QString &server, const OSCQueryParameter &parameter)
{
    const QList<OSCTarget> targets = m_model.controller().document().targets;
    for (const OSCTarget &target : targets) {
        if (target.name.compare(server, Qt::CaseInsensitive) == 0) {
            // The index change also passes the new target id to the output field, before its
            // address is set below.
            m_target->setCurrentIndex(m_target->findData(target.id));
            break;
        }
    }
    m_destAddress = parameter.path;
    m_outputAddress->setAddress(parameter.path);
    m_memo = parameter.leaf();
    // The exact bounds and their displayed texts are stored together, as outputBound compares the
    // fields with those texts to tell whether a bound was edited.
    const auto range = parameter.effectiveRange();
    m_adoptedRange = range;
    m_adoptedTexts = { Format::number(range.first), Format::number(range.second) };
    m_outMin->setText(m_adoptedTexts.first);
    m_outMax->setText(m_adoptedTexts.second);
}

// Replaces an adopted parameter's memo with one taken from the committed address. The adopted
// range is left alone and still counts for as long as its texts are unchanged.
void AddRouteSheet::commitOutputAddress(const QString &address)
{
    m_destAddress = address;
    m_outputAddress->setAddress(address);
    m_memo = DestinationEdits::lastComponent(address);
}

// Chooses between the exact bound and the typed number. Were an exact bound of 1/3 displayed as
// 0.33, leaving 0.33 in place would return 1/3, while typing 0.5 would return 0.5. The two fields
// are told apart by address, so field must be m_outMin or m_outMax itself.
double AddRouteSheet::outputBound(const QLineEdit &field, double exact, double fallback) const
{
    // The shown text of an adopted range stands for the parameter's exact bound.
    const QString &shown = &field == m_outMin ? m_adoptedTexts.first : m_adoptedTexts.second;
    if (m_adoptedRange && field.text() == shown)
        return exact;
    return TypedNumber::decimalWithinBlanks(field.text()).value_or(fallback);
}

void AddRouteSheet::submit()
{
    const SourceKind kind = sourceKind();
    const int channel = TypedNumber::integer(m_channel->text()).value_or(1);
    const int number = TypedNumber::integer(m_number->text()).value_or(0);
    const QString device = m_device->currentData().toString();

    const QList<OSCTarget> targets = m_model.controller().document().targets;
    ConnectionDestination destination;
    destination.targetID = targetID();
    // With nothing selected, the document's first target is used; if there are no targets either,
    // the destination keeps an empty target id.
    if (!destination.targetID && !targets.isEmpty())
        destination.targetID = targets.first().id;
    destination.address = m_destAddress;
    destination.memo = m_memo.isEmpty() ? DestinationEdits::lastComponent(m_destAddress) : m_memo;
    destination.outputType = OutputValueType::float_;
    std::tie(destination.inMin, destination.inMax) = defaultInputRange(kind);
    const auto exact = m_adoptedRange.value_or(std::pair { 0.0, 1.0 });
    destination.outMin = outputBound(*m_outMin, exact.first, 0.0);
    destination.outMax = outputBound(*m_outMax, exact.second, 1.0);

    ConnectionRoute route;
    // Values from hidden rows are passed along too, whatever the kind.
    route.source = ConnectionSource::make(kind, device, channel, number, m_oscAddress);
    route.destinations = { destination };
    m_model.addRouteAtTop(route);
    m_close();
}
