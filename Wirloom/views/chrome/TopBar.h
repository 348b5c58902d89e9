#pragma once

#include "ChromeBar.h"

#include <optional>

class AppModel;
class BadgeButton;
class IconButton;
class QLineEdit;
class QToolButton;
class TextButton;

// The toolbar row at the top of the editor: panels, routing switch, palette and inputs, new
// routes, files, the simulated rig, undo and redo, the view, the route search, export and the
// energy saver. Built once; each control follows the model's and the controller's signals.
class TopBar : public ChromeBar {
    Q_OBJECT
public:
    explicit TopBar(AppModel &model, QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_search; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Text buttons that show only their symbol while the row is too narrow for every title
    // (French titles are long), in the order they give way.
    void fitTitles();
    void setFittedTitle(TextButton *button, const QString &title);

    void buildLeft();
    void buildRight();
    QWidget *buildSearch();
    QToolButton *buildNewRouteMenu();
    void connectModel();

    void showPanels();
    void showRouting();
    void showPalette();
    void showDocument();
    void showHistory();
    void showRig();
    void showEnergySaver();
    void showSearch();

    AppModel &m_model;
    IconButton *m_sidebar = nullptr;
    BadgeButton *m_routing = nullptr;
    TextButton *m_palette = nullptr;
    TextButton *m_inputs = nullptr;
    TextButton *m_rig = nullptr;
    IconButton *m_undo = nullptr;
    IconButton *m_redo = nullptr;
    QLineEdit *m_search = nullptr;
    IconButton *m_clearSearch = nullptr;
    IconButton *m_export = nullptr;
    BadgeButton *m_energySaver = nullptr;
    IconButton *m_monitor = nullptr;
    IconButton *m_inspector = nullptr;
    QList<std::pair<TextButton *, QString>> m_titles;
    std::optional<bool> m_inputsTinted;
};
