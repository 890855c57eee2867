#pragma once
// What a step function of row_step() (Connection::Set_Row_Step) can learn
// of the call it runs for.
#include <QByteArrayView>

// The UTF-8 text of x of the row_step(x) call whose step function is
// running; empty when x is not a text, and outside a step function. Valid
// until the step function returns.
QByteArrayView Row_Step_Text();
