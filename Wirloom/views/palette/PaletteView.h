#pragma once

#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>

class AppModel;
class ElidedLabel;
class PaletteButton;
class PaletteEmptyState;
class PaletteListModel;
class PaletteModel;
class QLineEdit;
class QListView;
class QStackedWidget;

// The OSCQuery & Learn palette's content, top to bottom: the learn banner, the search row with
// the mode switch, the server pills with the bind-ticked button, the results (or the empty state)
// and the footer of key hints. The search field keeps the keyboard: arrows, Space, Tab, Escape and
// Return act on the palette, every other key edits the search. It switches learn mode on and
// takes the focus when it appears.
class PaletteView : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize snapshotSize { 720, 540 };

    PaletteView(AppModel &model, const QString &initialQuery,
        const QSet<QString> &initialCheckedIDs, std::function<void()> close,
        QWidget *parent = nullptr);
    ~PaletteView() override;

    // The palette without a window, for off-screen rendering: its close does nothing, and it is
    // laid out at `snapshotSize`, ready for `render`.
    static std::unique_ptr<PaletteView> makeDetached(
        AppModel &model, const QString &initialQuery, const QSet<QString> &initialCheckedIDs);

    PaletteModel &paletteModel() { return *m_palette; }
    QLineEdit *searchField() const { return m_search; }
    QListView *resultList() const { return m_list; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildSearchRow();
    QWidget *buildModeSwitch();
    QWidget *buildPillsRow();
    QWidget *buildResults();
    QWidget *buildFooter();
    void connectPalette();
    void refreshModePills();
    void refreshTicks();
    void refreshResults();
    void followHighlight();
    // Lays out every child now, as showing would; for rendering without a window.
    void settle();

    PaletteModel *m_palette = nullptr;
    AppModel &m_model;
    QLineEdit *m_search = nullptr;
    QWidget *m_clearSearch = nullptr;
    PaletteButton *m_bindPill = nullptr;
    PaletteButton *m_fanOutPill = nullptr;
    PaletteButton *m_clearTicks = nullptr;
    PaletteButton *m_bindTicked = nullptr;
    QWidget *m_clickHint = nullptr;
    QStackedWidget *m_results = nullptr;
    QListView *m_list = nullptr;
    PaletteListModel *m_listModel = nullptr;
    PaletteEmptyState *m_emptyState = nullptr;
    ElidedLabel *m_serverSummary = nullptr;
};
