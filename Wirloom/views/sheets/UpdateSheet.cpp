/*
 * Shows the updater's current state in a sheet made of a fixed header, a separator, one
 * replaceable state row and a row of buttons. Each stateChanged signal leads to followState(),
 * which sets button visibility and then either moves the existing progress bar or has rowFor()
 * build a new row and refits the height. User actions go the other way, through checkForUpdates()
 * and downloadAndInstall(), and their effect comes back as state changes. The sheet holds no
 * update logic of its own, only which kind of row it last displayed.
 */
#include "UpdateSheet.h"

#include "ReleaseNotesBox.h"
#include "model/Localization.h"
#include "updater/Updater.h"
#include "views/kit/ActivityIndicator.h"
#include "views/kit/Chip.h"
#include "views/kit/ConnectionHeroGraphic.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitLabel.h"
#include "views/kit/KitPaint.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/TextButton.h"
#include "views/kit/Theme.h"
#include "views/kit/WrappedText.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {
using Kind = UpdaterState::Kind;

// The width left between the two insets. The release notes box needs it up front because it fixes
// its own size on construction.
constexpr int contentWidth = UpdateSheet::sheetWidth - 2 * UpdateSheet::inset;
// QProgressBar counts in integers, so the fraction is scaled to thousandths: 0.425 becomes 425.
constexpr int progressSteps = 1000;

QLabel *symbol(const QString &name, qreal size, const QColor &colour)
{
    auto *label = new QLabel;
    const qreal box = SymbolIcon::boxFor(size);
    label->setPixmap(SymbolIcon::get(name, box, colour));
    // The box may be fractional, and rounding up keeps the pixmap's last row and column from being
    // cut.
    label->setFixedSize(qCeil(box), qCeil(box));
    return label;
}

// A row or column with the given spacing and padding above and below.
template <typename Layout> Layout *box(QWidget *row, int spacing, int verticalPadding)
{
    // Passing the widget installs the layout on it, which is why callers can create the widget
    // inline and get it back later through parentWidget().
    auto *layout = new Layout(row);
    layout->setContentsMargins(0, verticalPadding, 0, verticalPadding);
    layout->setSpacing(spacing);
    return layout;
}

// Used for both waiting states, which differ in text, weight, colour and padding.
QWidget *activityRow(const QString &text, QFont::Weight weight, const QColor &colour, int padding)
{
    auto *row = new QWidget;
    auto *layout = box<QHBoxLayout>(row, 10, padding);
    layout->addWidget(new ActivityIndicator(14));
    layout->addWidget(KitLabel::make(text, 12, colour, weight));
    layout->addStretch();
    return row;
}

QWidget *upToDateRow(const QString &product, const QString &version)
{
    auto *row = new QWidget;
    auto *layout = box<QHBoxLayout>(row, 10, 10);
    layout->addWidget(symbol(QStringLiteral("checkmark.seal.fill"), 18, Theme::alive()));
    // The two text lines sit in a nested widget of their own, so that they stack beside the
    // symbol.
    auto *lines = box<QVBoxLayout>(new QWidget, 2, 0);
    lines->addWidget(KitLabel::make(product + QStringLiteral(" v") + version
            + L(QStringLiteral(" est à jour."), QStringLiteral(" is up to date.")),
        12.5, Theme::text(), QFont::DemiBold));
    lines->addWidget(KitLabel::make(L(QStringLiteral("Cette version est la dernière disponible."),
                                        QStringLiteral("This is the latest available version.")),
        11, Theme::textDim()));
    layout->addWidget(lines->parentWidget());
    layout->addStretch();
    return row;
}

QWidget *releaseRow(const ReleaseInfo &release)
{
    auto *column = new QWidget;
    auto *layout = box<QVBoxLayout>(column, 8, 0);
    auto *chip = new Chip(
        L(QStringLiteral("NOUVELLE VERSION v"), QStringLiteral("NEW VERSION v")) + release.version);
    chip->setObjectName(QStringLiteral("newVersion"));
    chip->setFilled(true);
    layout->addWidget(chip);
    // Taller notes scroll inside their box, so a long release text does not make the sheet grow
    // without limit.
    layout->addWidget(new ReleaseNotesBox(release.localizedNotes(), contentWidth));
    return column;
}

// Hands the new bar back through the progress reference, so that followState() can move it later
// without rebuilding the row.
QWidget *downloadRow(double fraction, QProgressBar *&progress)
{
    auto *column = new QWidget;
    auto *layout = box<QVBoxLayout>(column, 8, 10);
    layout->addWidget(KitLabel::make(L(QStringLiteral("Téléchargement de la mise à jour…"),
                                         QStringLiteral("Downloading update…")),
        12, Theme::text(), QFont::Medium));
    progress = new QProgressBar;
    progress->setObjectName(QStringLiteral("downloadProgress"));
    progress->setRange(0, progressSteps);
    progress->setValue(qRound(fraction * progressSteps));
    progress->setTextVisible(false);
    progress->setFixedHeight(6);
    QPalette colours = progress->palette();
    colours.setColor(QPalette::Highlight, Theme::accent());
    colours.setColor(QPalette::Base, KitPaint::withOpacity(Qt::white, 0.08));
    progress->setPalette(colours);
    layout->addWidget(progress);
    return column;
}

QWidget *failureRow(const QString &message)
{
    auto *row = new QWidget;
    auto *layout = box<QHBoxLayout>(row, 10, 6);
    layout->addWidget(symbol(QStringLiteral("exclamationmark.triangle.fill"), 16, Theme::warning()),
        0, Qt::AlignTop);
    auto *lines = box<QVBoxLayout>(new QWidget, 3, 0);
    lines->addWidget(KitLabel::make(L(QStringLiteral("Impossible de vérifier ou d'installer la "
                                                     "mise à jour"),
                                        QStringLiteral("Could not check or install update")),
        12, Theme::text(), QFont::DemiBold));
    auto *text = new WrappedText(message, KitFont::make(11), Theme::textDim());
    text->setObjectName(QStringLiteral("failureMessage"));
    lines->addWidget(text);
    // The stretch of 1 gives the text all the width beside the symbol, so a long message wraps as
    // late as it can.
    layout->addWidget(lines->parentWidget(), 1);
    return row;
}

// Picks the row for the updater's state. The progress reference is written only in the downloading
// case; for other kinds it keeps the null that followState() puts there beforehand.
QWidget *rowFor(const Updater &updater, QProgressBar *&progress)
{
    const UpdaterState &state = updater.state();
    switch (state.kind()) {
    // Idle shares the checking row, so a sheet opened before a check has begun already shows the
    // search text.
    case Kind::idle:
    case Kind::checking:
        return activityRow(L(QStringLiteral("Recherche de mises à jour en cours…"),
                               QStringLiteral("Checking for updates…")),
            QFont::Normal, Theme::textDim(), 14);
    case Kind::upToDate:
        return upToDateRow(updater.appName(), state.upToDateVersion());
    case Kind::updateAvailable:
        // Dereferenced without a check: this case relies on the updater having a release whenever
        // its state is updateAvailable.
        return releaseRow(*state.release());
    case Kind::downloading:
        return downloadRow(state.fraction(), progress);
    case Kind::installing:
        return activityRow(L(QStringLiteral("Vérification de la signature et installation…"),
                               QStringLiteral("Verifying code signature and installing…")),
            QFont::Medium, Theme::text(), 10);
    case Kind::failed:
        return failureRow(state.failureMessage());
    }
    // Reached only if the kind matches none of the cases; an empty widget keeps the result
    // non-null for the caller, which uses it at once.
    return new QWidget;
}
} // namespace

// The updater is taken by reference and stays owned by the caller. The close function serves the
// Later and Close buttons as well as Return, which calls it directly, so it must be callable.
UpdateSheet::UpdateSheet(Updater &updater, std::function<void()> close, QWidget *parent)
    : QWidget(parent)
    , m_updater(&updater)
    , m_close(std::move(close))
{
    setObjectName(QStringLiteral("UpdateSheet"));
    setFixedWidth(sheetWidth);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Theme::panel());
    setPalette(colours);

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(inset, inset, inset, inset);
    m_column->setSpacing(16);
    m_column->addWidget(makeHeader());
    m_column->addWidget(KitLabel::separator());
    // Header and buttons must exist before followState() runs, since it uses the hero graphic and
    // all four buttons. Until then the column holds header, separator and buttons at positions 0,
    // 1 and 2.
    m_column->addWidget(makeButtons());
    connect(&updater, &Updater::stateChanged, this, &UpdateSheet::followState);
    // The signal reports only later changes, so the present state has to be shown by hand once.
    followState();
}

QWidget *UpdateSheet::makeHeader()
{
    auto *header = new QWidget;
    auto *layout = box<QHBoxLayout>(header, 12, 0);
    m_hero = new ConnectionHeroGraphic(46);
    layout->addWidget(m_hero);
    auto *lines = box<QVBoxLayout>(new QWidget, 3, 0);
    lines->addWidget(
        KitLabel::make(L(QStringLiteral("Mises à jour — "), QStringLiteral("Software Update — "))
                + m_updater->appName(),
            15, Theme::text(), QFont::DemiBold));
    QLabel *version = KitLabel::make(
        L(QStringLiteral("Version installée : v"), QStringLiteral("Installed version: v"))
            + m_updater->currentVersion() + QStringLiteral(" (build ")
            + QString::number(m_updater->currentBuild()) + QLatin1Char(')'),
        11.5, Theme::textDim(), QFont::Normal, true);
    version->setObjectName(QStringLiteral("versionLine"));
    lines->addWidget(version);
    layout->addWidget(lines->parentWidget());
    layout->addStretch();
    return header;
}

// Creates all the buttons at once; followState() then shows either Later and Install or Close
// alone. Check Again stays visible on the left and is only disabled during an installation.
QWidget *UpdateSheet::makeButtons()
{
    auto *row = new QWidget;
    auto *layout = box<QHBoxLayout>(row, 8, 0);
    m_checkAgain = new TextButton(
        L(QStringLiteral("Rechercher à nouveau"), QStringLiteral("Check Again")), [this] {
            if (m_updater)
                m_updater->checkForUpdates(false);
        });
    m_checkAgain->setObjectName(QStringLiteral("checkAgain"));
    m_checkAgain->setSymbol(QStringLiteral("arrow.clockwise"));
    m_checkAgain->setCompact(true);
    m_later = new TextButton(L(QStringLiteral("Plus tard"), QStringLiteral("Later")), m_close);
    m_later->setObjectName(QStringLiteral("later"));
    // Goes through install(), the same path as Return, so that click and key do the same thing.
    m_install = new TextButton(
        L(QStringLiteral("Mettre à jour et relancer"), QStringLiteral("Update & Relaunch")),
        [this] { install(); });
    m_install->setObjectName(QStringLiteral("install"));
    m_install->setSymbol(QStringLiteral("arrow.down.circle.fill"));
    m_install->setProminent(true);
    m_closeButton = new TextButton(L(QStringLiteral("Fermer"), QStringLiteral("Close")), m_close);
    m_closeButton->setObjectName(QStringLiteral("close"));
    layout->addWidget(m_checkAgain);
    layout->addStretch();
    layout->addWidget(m_later);
    layout->addWidget(m_install);
    layout->addWidget(m_closeButton);
    return row;
}

void UpdateSheet::followState()
{
    if (!m_updater)
        return;
    const UpdaterState &state = m_updater->state();
    // The graphic is active only during a check, not while downloading or installing.
    m_hero->setActive(state.kind() == Kind::checking);
    const bool offered = state.kind() == Kind::updateAvailable;
    m_later->setVisible(offered);
    m_install->setVisible(offered);
    // The exact opposite of the other two, so there is at all times a button that closes the
    // sheet: Later when a release is offered, Close otherwise.
    m_closeButton->setVisible(!offered);
    m_checkAgain->setDisabled(m_updater->isInstalling());

    // The download's progress moves the bar; every other change builds the row anew.
    if (state.kind() == Kind::downloading && m_shownKind == Kind::downloading && m_progress) {
        // Keeping the row avoids rebuilding widgets and refitting the height on each progress
        // report. A first downloading state does not get here, because the kind shown before it
        // was a different one.
        m_progress->setValue(qRound(state.fraction() * progressSteps));
        return;
    }
    // Deleting the row also takes it out of the column and destroys a progress bar inside it, so
    // the pointer to that bar is cleared before anything can use it again.
    delete m_stateRow;
    m_progress = nullptr;
    m_stateRow = rowFor(*m_updater, m_progress);
    m_stateRow->setObjectName(QStringLiteral("stateRow"));
    // Position 2 lies just after the separator and pushes the buttons to 3. Adding a widget above
    // it in the constructor means changing this index.
    m_column->insertWidget(2, m_stateRow);
    // Shown now rather than on the next turn of the event loop, so that the height below counts
    // it.
    m_stateRow->show();
    // Recorded only after a rebuild, so that it names the row actually on screen; the next
    // downloading report is compared against it.
    m_shownKind = state.kind();
    fitHeight();
}

// As high as the content needs at the sheet's width: a long failure message makes it taller.
void UpdateSheet::fitHeight()
{
    // Wrapped text makes the height depend on the width. Without such content, or with a result
    // that is not positive, the plain size hint is used.
    const int height = hasHeightForWidth() ? heightForWidth(sheetWidth) : -1;
    setFixedHeight(height > 0 ? height : sizeHint().height());
}

void UpdateSheet::install()
{
    if (!m_updater)
        return;
    // The release is asked for at the moment of the click or key press; if none is on offer any
    // more, nothing happens.
    if (const auto release = m_updater->availableRelease())
        m_updater->downloadAndInstall(*release);
}

// Return and keypad Enter follow the visible choice: they install when a release is available and
// close the sheet otherwise. Modifiers are not looked at, so Shift+Return acts the same. Other
// keys go to QWidget, which leaves them to the parent.
void UpdateSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (m_updater && m_updater->availableRelease())
        install();
    else
        m_close();
}
