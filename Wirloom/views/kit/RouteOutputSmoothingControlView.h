#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class KitButton;
class SmoothParameterSlider;

// A route's output smoothing: a Raw button (no smoothing at all) and a slider from 0 to 1. Below
// 0.005 the smoothing counts as raw and the button is lit.
class RouteOutputSmoothingControlView : public QWidget {
    Q_OBJECT
public:
    static constexpr double rawBelow = 0.005;

    explicit RouteOutputSmoothingControlView(double smoothing, QWidget *parent = nullptr);

    void setSmoothing(double smoothing);
    void setTint(const QColor &tint);
    void setOnLiveChange(std::function<void(double)> onLiveChange);
    void setOnCommit(std::function<void(double)> onCommit);

    bool isRaw() const;
    const QColor &tint() const { return m_tint; }
    KitButton *rawButton() const { return m_rawButton; }
    SmoothParameterSlider *slider() const { return m_slider; }

    // The slider's value text: "Raw (0)" (or its French) when raw, else two decimals with a point.
    static QString formatSmoothing(double smoothing);

private:
    void chooseRaw();

    double m_smoothing;
    QColor m_tint;
    std::function<void(double)> m_onLiveChange;
    std::function<void(double)> m_onCommit;
    KitButton *m_rawButton;
    SmoothParameterSlider *m_slider;
};
