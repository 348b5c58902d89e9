#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// One highlight of the about sheet: a tinted symbol in its square, a title and a wrapped detail
// on a faint rounded card that takes the width it is given.
class FeatureCard : public QWidget {
    Q_OBJECT
public:
    struct Feature {
        QString icon;
        QColor tint;
        QString title;
        QString detail;
    };

    explicit FeatureCard(const Feature &feature, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
