#pragma once

#include <QString>

class QLabel;

// The texts the health pages share: a person's gender and group, exam
// values and the body temperature of a record. GUI thread only.
namespace HealthTexts {

// "TK_Male" for 1, "TK_female" for 2, else "TK_Unknown" (translated).
QString genderText(int gender);
// "parent/group" of the cached face libraries; "TK_Unknown" for a group
// the cache does not hold.
QString groupText(int groupId);
// Six significant digits, as heights and weights are shown.
QString examNumber(double value);
// "5.0/4.8": both with one decimal.
QString sightText(double left, double right);
// "" for no temperature (magnitude below 0.00001), else "37.5°C".
QString temperatureText(double celsius);
// The report's and the labels' form of a platform text: plain text.
void setPlainText(QLabel *label, const QString &text);
// The first 10 characters of a date-time text.
QString datePart(const QString &text);

} // namespace HealthTexts
