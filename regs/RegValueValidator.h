// SPDX-License-Identifier: Apache-2.0
#ifndef REGVALUEVALIDATOR_H
#define REGVALUEVALIDATOR_H

#include <QRegularExpressionValidator>

// A field value box's validator: keeps the field's input pattern, and also
// lets through the other number forms an engineer types (0x1F, 1Fh,
// 0b11111, #31), so that Return hands them on; a value that is no number or
// does not fit is then refused with its reason (RegNumberParser).
class RegValueValidator : public QRegularExpressionValidator
{
    Q_OBJECT

public:
    using QRegularExpressionValidator::QRegularExpressionValidator;

    State validate(QString &input, int &pos) const override;

    static constexpr int MaxLength = 40;
};

#endif // REGVALUEVALIDATOR_H
