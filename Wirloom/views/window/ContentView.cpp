/*
 * Hosts one content widget at a time and swaps it when the mode or the resolved language differs
 * from what rebuild() last recorded. Both signals go through rebuildIfNeeded(), which compares
 * before rebuilding. Each rebuild also tells the display host whether the editor is shown, while
 * the show and hide events tell it whether this view is visible; the host combines the two.
 */
#include "ContentView.h"

#include "EditorView.h"
#include "EnergySaverStageView.h"
#include "SheetPresenter.h"
#include "SlidingPane.h"
#include "shell/AppModel.h"
#include "views/kit/Theme.h"

#include <QLocale>
#include <QVBoxLayout>

ContentView::ContentView(AppModel &model, Presentation presentation, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_presentation(presentation)
    , m_displayHost(presentation == Presentation::window)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::background());
    setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    rebuild();
    if (presentation == Presentation::window)
        m_sheets = new SheetPresenter(model, *this);
    connect(&model.controller(), &ConnectionController::energySaverModeChanged, this,
        &ContentView::rebuildIfNeeded);
    connect(&model, &AppModel::languageChanged, this, &ContentView::rebuildIfNeeded);
}

ContentView::~ContentView() = default;

EditorView *ContentView::editor() const
{
    // Null while the stage is shown, as stage() is while the editor is.
    return qobject_cast<EditorView *>(m_content.data());
}

EnergySaverStageView *ContentView::stage() const
{
    return qobject_cast<EnergySaverStageView *>(m_content.data());
}

// The controller announces the mode even when it did not change, and "system" may already be
// the language chosen: only a real change rebuilds.
void ContentView::rebuildIfNeeded()
{
    const bool stage = m_model.controller().isEnergySaverMode();
    const QString code = AppLanguages::resolvedCode(m_model.language());
    if (stage != m_showsStage || code != m_languageCode)
        rebuild();
}

void ContentView::rebuild()
{
    m_showsStage = m_model.controller().isEnergySaverMode();
    m_languageCode = AppLanguages::resolvedCode(m_model.language());
    // Set before the content is made, so that widgets created below start with the new locale.
    QLocale::setDefault(AppLanguages::locale(m_model.language()));
    setLocale(QLocale());
    if (m_content) {
        // Deleted once the event that switched (a click inside it, perhaps) has returned.
        m_content->hide();
        m_content->deleteLater();
    }
    // Off screen the panes take their final place at once, with no slide for a render to catch
    // halfway.
    const int animationMs = m_presentation == Presentation::window ? SlidingPane::animationMs : 0;
    if (m_showsStage)
        m_content = new EnergySaverStageView(m_model, this);
    else
        m_content = new EditorView(m_model, animationMs, this);
    // The old content may still be in the layout until its deferred deletion; being hidden, it
    // takes no room.
    layout()->addWidget(m_content);
    m_displayHost.setHighRateWanted(!m_showsStage);
}

void ContentView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_displayHost.setInWindow(true);
}

void ContentView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_displayHost.setInWindow(false);
}
