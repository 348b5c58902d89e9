/*
 * Offers two separate actions on MIDI controllers: moving routes from one device to another, and
 * giving a device a display alias. The source choices are collected from the routes of the current
 * document, while the suggested targets come from the controller's list of known devices.
 * fillFromDevices does this once, at the end of construction, so the lists do not follow later
 * changes. Each action ignores an empty device field, and otherwise hands the texts to the
 * controller and closes the sheet.
 */
#include "ReassignDeviceSheet.h"

#include "model/Localization.h"
#include "shell/AppModel.h"
#include "views/kit/FieldRow.h"
#include "views/kit/FitComboBox.h"
#include "views/kit/SectionHeader.h"
#include "views/kit/TextButton.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int labelWidth = 100;

// These titles are sentences, longer than the sheet in French: they wrap.
SectionHeader *wrappingHeader(const QString &title)
{
    auto *header = new SectionHeader(title);
    header->titleLabel()->setWordWrap(true);
    return header;
}
// Item data of the entry for all controllers, and also a device ID that routes themselves may
// carry.
const QString anyDevice = QStringLiteral("*");
// Serves twice: as the hint in the empty device fields and as their text when no device is known.
const QString placeholderDevice = QStringLiteral("nanoKONTROL2 #1");
} // namespace

// The callback is moved into m_close, which leaves the parameter unusable; the Close button below
// is therefore given the member.
ReassignDeviceSheet::ReassignDeviceSheet(
    AppModel &model, std::function<void()> close, QWidget *parent)
    : SheetView(QStringLiteral("ReassignDeviceSheet"), 460, 14, parent)
    , m_model(model)
    , m_close(std::move(close))
    , m_from(new FitComboBox)
    , m_to(lineEdit(QStringLiteral("toDevice"), QString(), placeholderDevice, true, 0))
    , m_aliasTarget(lineEdit(QStringLiteral("aliasTarget"), QString(), placeholderDevice, true, 0))
    , m_aliasText(lineEdit(
          QStringLiteral("aliasText"), QString(), QStringLiteral("Korg Plateau"), false, 0))
{
    addTitle(L(QStringLiteral("Gestion des contrôleurs MIDI (Alias & Réassignation)"),
        QStringLiteral("MIDI Controller Management (Aliases & Reassignment)")));
    column().addWidget(
        wrappingHeader(L(QStringLiteral("Réassigner toutes les routes d'un contrôleur vers un "
                                        "autre"),
            QStringLiteral("Reassign All Routes From One Controller To Another"))));
    m_from->setObjectName(QStringLiteral("fromDevice"));
    column().addWidget(new FieldRow(
        L(QStringLiteral("Depuis"), QStringLiteral("From Device")), labelWidth, m_from));
    column().addWidget(
        new FieldRow(L(QStringLiteral("Vers"), QStringLiteral("To Device")), labelWidth, m_to));
    auto *reassignButton = new TextButton(
        L(QStringLiteral("Réassigner les routes"), QStringLiteral("Reassign Routes")),
        [this] { reassign(); });
    reassignButton->setObjectName(QStringLiteral("reassign"));
    reassignButton->setSymbol(QStringLiteral("arrow.left.arrow.right"));
    reassignButton->setProminent(true);
    addButtonRow(nullptr, { reassignButton });
    addDivider();

    column().addWidget(
        wrappingHeader(L(QStringLiteral("Alias de rôle (ex. « Korg Plateau », « Korg Régie »)"),
            QStringLiteral("Role Alias (e.g. \"Stage Korg\", \"FOH Korg\")"))));
    column().addWidget(new FieldRow(
        L(QStringLiteral("Périphérique"), QStringLiteral("Device")), labelWidth, m_aliasTarget));
    column().addWidget(
        new FieldRow(L(QStringLiteral("Alias affiché"), QStringLiteral("Display Alias")),
            labelWidth, m_aliasText));
    auto *save
        = new TextButton(L(QStringLiteral("Enregistrer l'alias"), QStringLiteral("Save Alias")),
            [this] { saveAlias(); });
    save->setObjectName(QStringLiteral("saveAlias"));
    save->setSymbol(QStringLiteral("tag.fill"));
    addButtonRow(
        plainButton(L(QStringLiteral("Fermer"), QStringLiteral("Close")), m_close), { save });
    // Comes after the layout is complete and before the height is fitted.
    fillFromDevices();
    fitHeightToWidth();
}

// Collects each device ID of the MIDI routes once, then sorts them. Routes with other kinds of
// source are skipped. Sources "b", "A", "b" give "A", "b"; capitals come before small letters
// because character codes decide.
QStringList ReassignDeviceSheet::deviceList(const ConnectionDocument &document)
{
    QStringList devices;
    for (const ConnectionRoute &route : document.routes) {
        if (isMIDI(route.source.kind) && !devices.contains(route.source.deviceID))
            devices.append(route.source.deviceID);
    }
    // By character codes, whatever the locale.
    std::sort(devices.begin(), devices.end(),
        [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseSensitive) < 0; });
    return devices;
}

void ReassignDeviceSheet::fillFromDevices()
{
    const QStringList devices = deviceList(m_model.controller().document());
    m_from->addItem(
        L(QStringLiteral("Tous les contrôleurs (*)"), QStringLiteral("All Controllers (*)")),
        anyDevice);
    for (const QString &device : devices) {
        // A route may itself have "*" as its device. That entry already stands at the top of the
        // list, so it is not added again.
        if (device != anyDevice)
            m_from->addItem(device, device);
    }
    // Preselects the first device of the sorted list by its data, as positions are shifted by the
    // leading entry: with just "nanoKONTROL2 #1" this is index 1, and if "*" sorts first it is
    // index 0. The check for an empty list comes first because first() needs an element.
    m_from->setCurrentIndex(devices.isEmpty() ? 0 : m_from->findData(devices.first()));

    const QList<MIDIDeviceDescriptor> &known = m_model.controller().midiDevices();
    // Both device fields start with the same suggestion, the first known device, and the alias
    // field with that device's present alias, so that saving without edits names the same pair
    // again.
    m_to->setText(known.isEmpty() ? placeholderDevice : known.first().id);
    m_aliasTarget->setText(m_to->text());
    m_aliasText->setText(known.isEmpty() ? QStringLiteral("Korg Plateau") : known.first().alias);
}

// With an empty target nothing happens and the sheet stays open.
void ReassignDeviceSheet::reassign()
{
    if (m_to->text().isEmpty())
        return;
    // The device is read from the item's data, since the visible text of the first entry is
    // translated and is not an ID. Closing comes last, so nothing in the sheet is used after the
    // callback.
    m_model.controller().reassignDevice(m_from->currentData().toString(), m_to->text());
    m_close();
}

// Requires a device but not an alias: an empty alias text is passed on to the controller as it is.
void ReassignDeviceSheet::saveAlias()
{
    if (m_aliasTarget->text().isEmpty())
        return;
    m_model.controller().setDeviceAlias(m_aliasTarget->text(), m_aliasText->text());
    m_close();
}
