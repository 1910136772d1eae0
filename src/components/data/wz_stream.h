#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QIODevice;

namespace qv {

class DataSet;

// Writes a list of components (QObjects) to a blob field or any device and
// reads them back under an owner and a parent, renaming those whose names
// the owner already uses.
//
// The format is the program's own, written with the component value stream
// (components/memtable/component_stream.h): a signature, then per
// component a list of its class name, its object name and its properties
// (name and value: text, integer, floating, Boolean, or a collection: a
// list of items, each a list of named values), then the end marker.
// Reading creates each component through a factory the owner registers
// (OnRegister / registerClass) for its class name.
class TWZStream : public QObject {
    Q_OBJECT
public:
    explicit TWZStream(QObject* owner = nullptr);
    ~TWZStream() override;

    QPointer<DataSet> DataSetRef;   // the dataset holding the blob field
    QString FieldName;              // the blob field
    QString FileName;               // kept; nothing reads or writes it
    QPointer<QObject> StreamWindow; // the parent of components read
    bool isUseTag = true;           // the parent link travels in "Tag"

    // Class factories for reading: the class name as written.
    using Factory = std::function<QObject*(QObject* owner)>;
    void registerClass(const QString& className, Factory factory);

    void AddComponent(QObject* component);
    void ClearComponents();
    QList<QObject*> components() const;

    // Only while the dataset is open (the caller edits and posts it).
    void WriteToDataSet();
    void ReadFromDataSet();
    // Throws StreamError for a damaged stream or a class nobody registered.
    void WriteToStream(QIODevice* stream);
    void ReadFromStream(QIODevice* stream);

    std::function<void(TWZStream&)> OnRegister;
    std::function<void(TWZStream&)> OnReadFromStream;
    std::function<void(TWZStream&)> OnWriteToStream;
    std::function<void(TWZStream&, QObject*)> OnAddComponent;
    std::function<void(TWZStream&, QObject*)> OnRemoveComponent;
    std::function<void(TWZStream&, QObject*)> OnReadComponent;
    std::function<void(TWZStream&, QObject*)> OnWriteComponent;
    std::function<void(TWZStream&, QObject*, bool& allowWrite)> OnWritingComponent;

    // The name a read component takes in `owner`: its own when free, else
    // the class name without its first letter and the smallest free number.
    static QString freeName(const QObject* owner, const QString& name, const QString& className, const QObject* self);

private:
    QList<QPointer<QObject>> list_;
    QHash<QString, Factory> factories_;
};

}  // namespace qv
