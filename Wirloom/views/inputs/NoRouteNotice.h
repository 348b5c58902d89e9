#pragma once

#include "model/SourceKind.h"

#include <QWidget>
#include <functional>

class QLabel;
class TextButton;

// What a module's pane shows under its section while the document holds no route of the module:
// a line saying so and a button that adds one.
class NoRouteNotice : public QWidget {
    Q_OBJECT
public:
    NoRouteNotice(std::function<void()> addRoute, QWidget *parent = nullptr);
    void setKind(SourceKind kind);
    void retranslate();
    TextButton *addButton() const { return m_add; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SourceKind m_kind = SourceKind::audio;
    QLabel *m_text;
    TextButton *m_add;
};
