#pragma once

#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>

class AppModel;
class PaletteView;

// The palette's own window: a tool window titled "OSCQuery & Learn", transient for the main
// window, 720 × 520 and not resizable, with a close button only, moved by dragging its
// background. Closing it by its title bar only clears the view model's palette flag; the palette's
// own closings hide it without that.
class PaletteWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize fixedSize { 720, 520 };

    PaletteWindow(AppModel &model, const QString &initialQuery, std::function<void()> close,
        QWidget *transientParent = nullptr);

    PaletteView *view() const { return m_view; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QPointer<AppModel> m_model;
    PaletteView *m_view = nullptr;
};
