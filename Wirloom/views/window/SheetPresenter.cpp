#include "SheetPresenter.h"

#include "WindowViews.h"
#include "shell/AppModel.h"
#include "views/kit/PlainText.h"
#include "views/kit/Theme.h"

#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
using Factory = QWidget *(*)(const WindowViews::SheetContext &, QWidget *);

struct SheetBinding {
    bool (AppModel::*isShown)() const;
    void (AppModel::*setShown)(bool);
    void (AppModel::*changed)();
    Factory make;
};

const SheetBinding sheetBindings[] = {
    { &AppModel::showInputsConfig, &AppModel::setShowInputsConfig,
        &AppModel::showInputsConfigChanged, &WindowViews::inputsConfigSheet },
    { &AppModel::showAddRoute, &AppModel::setShowAddRoute, &AppModel::showAddRouteChanged,
        &WindowViews::addRouteSheet },
    { &AppModel::showAddTarget, &AppModel::setShowAddTarget, &AppModel::showAddTargetChanged,
        &WindowViews::addTargetSheet },
    { &AppModel::showAddPreset, &AppModel::setShowAddPreset, &AppModel::showAddPresetChanged,
        &WindowViews::addPresetSheet },
    { &AppModel::showReassignDevice, &AppModel::setShowReassignDevice,
        &AppModel::showReassignDeviceChanged, &WindowViews::reassignDeviceSheet },
    { &AppModel::showExport, &AppModel::setShowExport, &AppModel::showExportChanged,
        &WindowViews::exportSheet },
    { &AppModel::showOSCGuide, &AppModel::setShowOSCGuide, &AppModel::showOSCGuideChanged,
        &WindowViews::oscGuideSheet },
    { &AppModel::showShortcuts, &AppModel::setShowShortcuts, &AppModel::showShortcutsChanged,
        &WindowViews::shortcutsSheet },
    { &AppModel::showHelp, &AppModel::setShowHelp, &AppModel::showHelpChanged,
        &WindowViews::helpManualSheet },
    { &AppModel::showAbout, &AppModel::setShowAbout, &AppModel::showAboutChanged,
        &WindowViews::aboutSheet },
    { &AppModel::showUpdater, &AppModel::setShowUpdater, &AppModel::showUpdaterChanged,
        &WindowViews::updateSheet },
};
constexpr int sheetCount = static_cast<int>(std::size(sheetBindings));

// Raises a flag on the next turn of the event loop, once the sheet asking for it has closed.
std::function<void()> raiseLater(AppModel &model, void (AppModel::*setShown)(bool))
{
    return [&model, setShown] {
        QTimer::singleShot(0, &model, [&model, setShown] { (model.*setShown)(true); });
    };
}
} // namespace

SheetPresenter::SheetPresenter(AppModel &model, QWidget &window)
    : QObject(&window)
    , m_model(model)
    , m_window(window)
{
    for (const SheetBinding &binding : sheetBindings)
        connect(&model, binding.changed, this, &SheetPresenter::presentFirstRaisedFlag);
    connect(&model, &AppModel::alertChanged, this, &SheetPresenter::presentAlert);
    // A flag raised before the window existed shows once the event loop runs.
    QTimer::singleShot(0, this, [this] {
        presentFirstRaisedFlag();
        presentAlert();
    });
}

SheetPresenter::~SheetPresenter()
{
    dismissSheet();
}

void SheetPresenter::presentFirstRaisedFlag()
{
    int first = -1;
    for (int index = 0; index < sheetCount; ++index) {
        // Bound to a reference first: GCC 12's bounds sanitizer misreads a member-function
        // call made straight through an indexed array element as out of bounds.
        const SheetBinding &binding = sheetBindings[index];
        if ((m_model.*binding.isShown)()) {
            first = index;
            break;
        }
    }
    if (first == m_presentedIndex && (first < 0 || m_sheet))
        return;
    dismissSheet();
    if (first >= 0)
        present(first);
}

QDialog *SheetPresenter::makeDialog(QWidget &window)
{
    auto *dialog = new QDialog(window.window());
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowFlags(dialogFlags);
    dialog->setWindowTitle(QStringLiteral("Wirloom"));
    dialog->setAutoFillBackground(true);
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, Theme::panel());
    dialog->setPalette(palette);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return dialog;
}

void SheetPresenter::present(int index)
{
    const SheetBinding &binding = sheetBindings[index];
    QDialog *dialog = makeDialog(m_window);
    QLayout *layout = dialog->layout();
    AppModel &model = m_model;
    m_context = std::make_unique<WindowViews::SheetContext>(WindowViews::SheetContext { model,
        [&model, setShown = binding.setShown] { (model.*setShown)(false); },
        raiseLater(model, &AppModel::setShowHelp), raiseLater(model, &AppModel::setShowShortcuts),
        model.selectedInputTab() });
    layout->addWidget(binding.make(*m_context, dialog));
    // Escape, the window's close button or the sheet's own buttons: the flag follows.
    connect(dialog, &QDialog::finished, this,
        [&model, setShown = binding.setShown] { (model.*setShown)(false); });
    m_sheet = dialog;
    m_presentedIndex = index;
    dialog->open();
}

void SheetPresenter::dismissSheet()
{
    m_presentedIndex = -1;
    if (!m_sheet)
        return;
    QDialog *sheet = m_sheet;
    m_sheet = nullptr;
    sheet->disconnect(this);
    sheet->hide();
    sheet->deleteLater();
}

void SheetPresenter::presentAlert()
{
    const std::optional<AlertInfo> &alert = m_model.alert();
    if (alert && m_alertBox && alert->id == m_alertID)
        return;
    if (m_alertBox) {
        m_alertBox->disconnect(this);
        m_alertBox->hide();
        m_alertBox->deleteLater();
        m_alertBox = nullptr;
    }
    if (!alert)
        return;
    auto *box = new QMessageBox(m_window.window());
    box->setWindowModality(Qt::WindowModal);
    box->setWindowFlags(dialogFlags);
    box->setWindowTitle(QStringLiteral("Wirloom"));
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setText(alert->title);
    box->setInformativeText(alert->message);
    if (auto *informative = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        PlainText::makePlain(informative);
    box->setStandardButtons(QMessageBox::Ok);
    box->button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    const QUuid id = alert->id;
    connect(box, &QMessageBox::finished, this, [this, id] {
        if (m_model.alert() && m_model.alert()->id == id)
            m_model.setAlert(std::nullopt);
    });
    m_alertBox = box;
    m_alertID = id;
    box->open();
}
