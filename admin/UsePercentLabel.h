#pragma once

#include <QWidget>

class QLabel;

// The legend under a load donut: four rows of a 10 x 10 colour swatch and a
// text. Row four starts hidden; its mode says what of it shows.
class UsePercentLabel : public QWidget
{
    Q_OBJECT
public:
    explicit UsePercentLabel(QWidget *parent = nullptr);

    void setFirst(const QString &color, const QString &text);
    void setSecond(const QString &color, const QString &text);
    void setThird(const QString &color, const QString &text);
    // Mode 1 hides row four, 2 shows swatch and text, 3 the text only, 4 the
    // swatch only; the swatch takes the colour in modes 2 and 4.
    void setFour(const QString &color, const QString &text, int mode);
    void setFourMode(int mode);

private:
    void setRow(QLabel *swatch, QLabel *text, const QString &color, const QString &value);

    QLabel *m_swatches[4] = {};
    QLabel *m_texts[4] = {};
};
