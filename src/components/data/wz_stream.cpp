/*
 * Saves a list of QObjects with their properties as a stream of values and builds them again from
 * it. Writer and reader must agree on the layout: per component a list of class name, object name
 * and name/value pairs, with one more list end after the last. Reading looks up a factory for each
 * class name, so OnRegister runs before the first component is read. The dataset methods pass the
 * same stream through a memory buffer to or from a blob field. The list holds guarded pointers and
 * owns nothing, so components destroyed in the meantime are skipped.
 */
#include "components/data/wz_stream.h"

#include <QBuffer>
#include <QMetaProperty>

#include "components/memtable/component_stream.h"
#include "foundation/dataset.h"

namespace qv {

namespace {

// Drops the namespace, so qv::TEdit is written as TEdit; factories must be registered under that
// short name to be found when reading.
QString plainClassName(const QObject* o) {
    QString name = QString::fromLatin1(o->metaObject()->className());
    const qsizetype at = name.lastIndexOf(QLatin1String("::"));
    return at < 0 ? name : name.mid(at + 2);
}

// The values a property may travel as; others are left out.
bool writeValue(ComponentStreamWriter& w, const QVariant& v) {
    // False means nothing was written. Callers first try a value on a scratch buffer, because its
    // name goes out before it and a name without a value would put the reader out of step. A type
    // added here needs its counterpart in readValue.
    switch (v.typeId()) {
    case QMetaType::QString: w.writeString(v.toString()); return true;
    case QMetaType::Bool: w.writeBoolean(v.toBool()); return true;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Long: case QMetaType::LongLong:
    case QMetaType::Short: case QMetaType::UShort:
        w.writeInteger(v.toLongLong());
        return true;
    case QMetaType::Double: case QMetaType::Float: w.writeFloat(v.toDouble()); return true;
    case QMetaType::QVariantList: {
        // A collection: a list of items, each a list of named values.
        w.writeListBegin();
        // An item that is not a map converts to an empty one and is written as an empty list, so
        // the number of items is kept.
        for (const QVariant& item : v.toList()) {
            w.writeListBegin();
            const QVariantMap values = item.toMap();
            for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
                // Collections go one level deep: a list inside an item is left out together with
                // its name.
                if (it.value().typeId() == QMetaType::QVariantList) continue;
                QBuffer probe;
                probe.open(QIODevice::WriteOnly);
                ComponentStreamWriter test(&probe);
                if (!writeValue(test, it.value())) continue;
                w.writeString(it.key());
                writeValue(w, it.value());
            }
            w.writeListEnd();
        }
        w.writeListEnd();
        return true;
    }
    default: return false;
    }
}

QVariant readValue(ComponentStreamReader& r) {
    switch (r.nextValue()) {
    case StreamValue::String: case StreamValue::LString: case StreamValue::Utf8String: return r.readString();
    case StreamValue::True: case StreamValue::False: return r.readBoolean();
    case StreamValue::Int8: case StreamValue::Int16: case StreamValue::Int32: case StreamValue::Int64:
        return r.readInteger();
    case StreamValue::Extended: return r.readFloat();
    case StreamValue::List: {
        QVariantList items;
        r.readListBegin();
        // The outer loop runs over items, the inner one over the name/value pairs of one item;
        // each level has to consume its own list end.
        while (!r.endOfList()) {
            QVariantMap values;
            r.readListBegin();
            while (!r.endOfList()) {
                const QString name = r.readString();
                values.insert(name, readValue(r));
            }
            r.readListEnd();
            items << values;
        }
        r.readListEnd();
        return items;
    }
    default: throw StreamError(QStringLiteral("组件流中的属性值无效"));
    }
}

// The constructor's owner is the QObject parent, so a later setParent also changes who owns the
// components read.
QObject* ownerOf(const TWZStream& s) { return s.parent(); }

}  // namespace

// StreamWindow starts as the owner; assign it to put the components read under another parent.
TWZStream::TWZStream(QObject* owner) : QObject(owner), StreamWindow(owner) {}

TWZStream::~TWZStream() = default;

// Registering a class name again replaces its earlier factory.
void TWZStream::registerClass(const QString& className, Factory factory) { factories_.insert(className, std::move(factory)); }

void TWZStream::AddComponent(QObject* component) {
    if (!component) return;
    // Duplicates are not filtered: a component added twice is written twice.
    list_ << component;
    if (OnAddComponent) OnAddComponent(*this, component);
}

void TWZStream::ClearComponents() {
    while (!list_.isEmpty()) {
        // The handler runs while the component is still in the list. Entries whose object is gone
        // are dropped without a call, and no component is deleted.
        if (OnRemoveComponent && list_.first()) OnRemoveComponent(*this, list_.first());
        list_.removeFirst();
    }
}

QList<QObject*> TWZStream::components() const {
    QList<QObject*> out;
    for (const QPointer<QObject>& p : list_)
        if (p) out << p.data();
    return out;
}

void TWZStream::WriteToDataSet() {
    // A missing or closed dataset is passed over silently, whereas a wrong field name or type
    // throws.
    if (!DataSetRef || !DataSetRef->isActive()) return;
    const int field = DataSetRef->fieldIndex(FieldName);
    if (field < 0) throw DataSetError(QStringLiteral("Field '%1' not found").arg(FieldName));
    if (DataSetRef->fieldDef(field).type != QMetaType::QByteArray)
        throw DataSetError(QStringLiteral("Invalid class typecast: '%1' is no blob field").arg(FieldName));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteToStream(&buffer);
    // The field is set only after the whole stream is built, so an exception while writing leaves
    // its old value.
    DataSetRef->setValue(field, buffer.data());
}

void TWZStream::ReadFromDataSet() {
    if (!DataSetRef || !DataSetRef->isActive()) return;
    const int field = DataSetRef->fieldIndex(FieldName);
    if (field < 0) throw DataSetError(QStringLiteral("Field '%1' not found").arg(FieldName));
    if (DataSetRef->fieldDef(field).type != QMetaType::QByteArray)
        throw DataSetError(QStringLiteral("Invalid class typecast: '%1' is no blob field").arg(FieldName));
    QByteArray bytes = DataSetRef->value(field).toByteArray();
    // The buffer reads from `bytes` in place, so that array must outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ReadFromStream(&buffer);
}

void TWZStream::WriteToStream(QIODevice* stream) {
    ComponentStreamWriter w(stream);
    w.writeSignature();
    for (const QPointer<QObject>& p : list_) {
        QObject* c = p.data();
        if (!c) continue;
        // Tag records the position of the component's parent among its siblings: 2 for a third
        // child, -1 when that parent has no parent itself. It is set on the live component before
        // the properties are read, so it is written with them.
        if (isUseTag && c->parent()) {
            QObject* parentOwner = c->parent()->parent();
            c->setProperty("Tag", parentOwner ? int(parentOwner->children().indexOf(c->parent())) : -1);
        }
        bool allow = true;
        // A handler can veto the component by clearing `allow`; OnWriteComponent below is called
        // either way.
        if (OnWritingComponent) OnWritingComponent(*this, c, allow);
        if (allow) {
            w.writeListBegin();
            w.writeString(plainClassName(c));
            w.writeString(c->objectName());
            const QMetaObject* mo = c->metaObject();
            for (int i = 0; i < mo->propertyCount(); ++i) {
                const QMetaProperty prop = mo->property(i);
                // The object name is left out because it already stands in the component's header.
                if (!prop.isStored() || !prop.isWritable() || qstrcmp(prop.name(), "objectName") == 0) continue;
                const QVariant v = prop.read(c);
                QBuffer probe;
                probe.open(QIODevice::WriteOnly);
                ComponentStreamWriter test(&probe);
                if (!writeValue(test, v)) continue;
                w.writeString(QString::fromLatin1(prop.name()));
                writeValue(w, v);
            }
            // Properties added at run time are not in the meta-object and need this second pass; a
            // Tag the class does not declare is among them.
            for (const QByteArray& name : c->dynamicPropertyNames()) {
                const QVariant v = c->property(name.constData());
                QBuffer probe;
                probe.open(QIODevice::WriteOnly);
                ComponentStreamWriter test(&probe);
                if (!writeValue(test, v)) continue;
                w.writeString(QString::fromUtf8(name));
                writeValue(w, v);
            }
            w.writeListEnd();
        }
        if (OnWriteComponent) OnWriteComponent(*this, c);
    }
    // Pairs with no writeListBegin in this method: it is the end mark that stops the component
    // loop in ReadFromStream.
    w.writeListEnd();
    w.flush();
    if (OnWriteToStream) OnWriteToStream(*this);
}

// For class TEdit and a taken name, tries Edit1, Edit2 and so on until one is free. An empty name
// stays empty, and without an owner every name counts as free.
QString TWZStream::freeName(const QObject* owner, const QString& name, const QString& className, const QObject* self) {
    const auto taken = [&](const QString& n) {
        if (!owner) return false;
        // Searches all levels below the owner, not just direct children. `self` is skipped because
        // the new component may already be among them.
        for (const QObject* o : owner->findChildren<QObject*>(n))
            if (o != self) return true;
        return false;
    };
    if (name.isEmpty() || !taken(name)) return name;
    const QString base = className.mid(1);
    for (int n = 1;; ++n) {
        const QString candidate = base + QString::number(n);
        if (!taken(candidate)) return candidate;
    }
}

void TWZStream::ReadFromStream(QIODevice* stream) {
    ComponentStreamReader r(stream);
    // Gives the owner its chance to call registerClass before any class name is looked up.
    if (OnRegister) OnRegister(*this);
    r.readSignature();
    QObject* owner = ownerOf(*this);
    while (!r.endOfList()) {
        r.readListBegin();
        const QString className = r.readString();
        const QString name = r.readString();
        const auto factory = factories_.constFind(className);
        if (factory == factories_.constEnd())
            throw StreamError(QStringLiteral("Class %1 not found").arg(className));
        QObject* c = (*factory)(owner);
        if (!c) throw StreamError(QStringLiteral("Class %1 not found").arg(className));
        // StreamWindow takes precedence over the owner, whatever parent the factory chose.
        if (StreamWindow) c->setParent(StreamWindow);
        else if (owner) c->setParent(owner);
        while (!r.endOfList()) {
            const QString prop = r.readString();
            const QVariant v = readValue(r);
            // A name the class does not declare becomes a dynamic property, which is how those
            // come back. Tag is restored the same way; nothing here moves the component by it.
            c->setProperty(prop.toUtf8().constData(), v);
        }
        r.readListEnd();
        // Naming waits until the component has its parent, since without an owner that parent is
        // where clashes are sought.
        c->setObjectName(freeName(owner ? owner : c->parent(), name, className, c));
        if (OnReadComponent) OnReadComponent(*this, c);
    }
    r.readListEnd();
    if (OnReadFromStream) OnReadFromStream(*this);
}

}  // namespace qv
