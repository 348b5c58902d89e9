#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;

// The title row of a section: the title in dim upper case on the left, an optional widget of the
// owner's at the right end. The row always spans the full width.
class SectionHeader : public QWidget {
    Q_OBJECT
public:
    explicit SectionHeader(const QString &title, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    // Takes ownership; replaces (and deletes) any earlier trailing widget.
    void setTrailing(QWidget *trailing);
    QLabel *titleLabel() const { return m_title; }

private:
    QHBoxLayout *m_layout;
    QLabel *m_title;
    QWidget *m_trailing = nullptr;
};
