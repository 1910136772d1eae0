#pragma once

#include <QString>

namespace qv {

// A data set whose fields may carry their own text handlers: how a value
// reads as text, and how typed text turns into values (a looked-up code
// filling the fields that depend on it, or a refusal). Data-aware grids ask
// for it once when a data set is bound; a field without a handler is read
// and written directly.
class TFieldTextHandlers {
public:
    virtual ~TFieldTextHandlers() = default;

    virtual bool HasGetTextHandler(int field) const = 0;
    // `text` arrives holding the field's own text (the display text when
    // `displayText`, else the text an editor starts with) and leaves as the
    // handler makes it.
    virtual void GetFieldText(int field, QString& text, bool displayText) = 0;

    virtual bool HasSetTextHandler(int field) const = 0;
    // Writes typed text into the field of the current record, which is in
    // edit. Throws DataSetError to refuse; the record's values are then as
    // they were before the call.
    virtual void SetFieldText(int field, const QString& text) = 0;
};

}  // namespace qv
