#include "export/xml_exchange.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/paths.h"
#include "common/text.h"
#include "db/database.h"
#include "services/field_conversion.h"
#include "services/globals.h"

namespace {

const QString Root_Element = QStringLiteral("quarnel-xml");
const QString Format_Version = QStringLiteral("1");
// Import limits when value.sys names none: room for tens of thousands of
// registrations, and a bound on what one file may cost in memory.
constexpr qint64 Xml_Max_File_Bytes = qint64(256) << 20;
constexpr qint64 Xml_Max_Registrations = 100000;

QString last_error;
long last_error_number = 0;
QStringList last_imported;

// A failure with its result character and the reason for the message box.
struct Xml_Failure {
    char result;
    QString text;
    long number = 0;
};

[[noreturn]] void Fail(char result, const QString &text) { throw Xml_Failure{result, text}; }

// A text whose stored bytes are not UTF-8 (left so by another writer): kept
// as those bytes, which the file carries in base64 and the import stores
// again as a text of the same bytes.
struct Raw_Text {
    QByteArray Bytes;
    bool operator==(const Raw_Text &other) const { return Bytes == other.Bytes; }
};

// "name=value" lines of a settings file of ours; a missing file gives none.
QList<QPair<QString, QString>> Read_Settings(const QString &path)
{
    QList<QPair<QString, QString>> lines;
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return lines;
    const QString text = QString::fromUtf8(f.read(1 << 20));
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QChar(0xFEFF)))
            line = line.mid(1).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        lines.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return lines;
}

// The shared connection when it is open on that file (so the rest of the
// program sees the rows at once and no second writer competes), else a
// connection of our own.
Connection Open_Target(const QString &path, bool readOnly)
{
    if (path.trimmed().isEmpty())
        Fail(Xml_Result_Bad_Request, QStringLiteral("没有指定数据库。"));
    if (DB_Conn && DB_Conn->Is_Open() && Same_File(DB_Conn->Path(), path))
        return *DB_Conn;
    return Connection::Open(path, readOnly);
}

QString Resolve_Path(const QString &path, const QString &programFolder)
{
    if (path.isEmpty() || QDir::isAbsolutePath(path) || programFolder.isEmpty())
        return path;
    return QDir(programFolder).filePath(path);
}

// The tables of the list as the database names them; a name the database
// does not hold is refused.
QStringList Resolve_Tables(Connection &conn, const QString &list)
{
    const QStringList own = conn.Tables();
    QStringList tables;
    for (const QString &raw : list.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = raw.trimmed();
        if (name.isEmpty())
            continue;
        auto it = std::find_if(own.begin(), own.end(),
                               [&](const QString &t) { return t.compare(name, Qt::CaseInsensitive) == 0; });
        if (it == own.end())
            Fail(Xml_Result_Bad_Request, QStringLiteral("数据库中没有表[%1]。").arg(name));
        if (!tables.contains(*it))
            tables.append(*it);
    }
    if (tables.isEmpty())
        Fail(Xml_Result_Bad_Request, QStringLiteral("没有指定要交换的表。"));
    return tables;
}

const Column_Info *Find_Column(const QList<Column_Info> &columns, const QString &name)
{
    for (const Column_Info &c : columns)
        if (c.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// The key column in every table of the list, as the database names it.
QString Resolve_Key(Connection &conn, const QStringList &tables, const QString &key)
{
    QString own;
    for (const QString &t : tables) {
        const Column_Info *c = Find_Column(conn.Columns(t), key);
        if (!c)
            Fail(Xml_Result_Bad_Request, QStringLiteral("表[%1]没有字段[%2]。").arg(t, key));
        if (own.isEmpty())
            own = c->Name;
    }
    return own;
}

// ---------------------------------------------------------------------------
// Values as text

bool Xml_Can_Carry(const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == 0x9 || c == 0xA || c == 0xD)
            continue;
        if (c < 0x20 || c == 0xFFFE || c == 0xFFFF)
            return false;
        if (QChar::isSurrogate(c)) {
            // A whole pair is one character; a lone half is none.
            if (Char_Size(text, i) == 1)
                return false;
            ++i;
        }
    }
    return true;
}

// Character data with every CR written as a reference: a reader turns a bare
// CR LF into LF, and the registration's multi-line texts keep CR LF.
void Write_Text(QXmlStreamWriter &w, const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('\r'));
    for (int i = 0; i < parts.size(); ++i) {
        if (i)
            w.writeEntityReference(QStringLiteral("#13"));
        if (!parts[i].isEmpty())
            w.writeCharacters(parts[i]);
    }
}

void Write_Field(QXmlStreamWriter &w, const QString &name, const QVariant &value)
{
    w.writeStartElement(QStringLiteral("field"));
    w.writeAttribute(QStringLiteral("name"), name);
    if (value.isNull()) {
        w.writeAttribute(QStringLiteral("type"), QStringLiteral("null"));
        w.writeEndElement();
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        w.writeAttribute(QStringLiteral("type"), QStringLiteral("integer"));
        w.writeCharacters(value.toBool() ? QStringLiteral("-1") : QStringLiteral("0"));
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        w.writeAttribute(QStringLiteral("type"), QStringLiteral("integer"));
        w.writeCharacters(QString::number(value.toLongLong()));
        break;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        w.writeAttribute(QStringLiteral("type"), QStringLiteral("integer"));
        w.writeCharacters(QString::number(value.toULongLong()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        w.writeAttribute(QStringLiteral("type"), QStringLiteral("real"));
        w.writeCharacters(QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest));
        break;
    case QMetaType::QDate:
        w.writeAttribute(QStringLiteral("type"), QStringLiteral("date"));
        w.writeCharacters(value.toDate().toString(Qt::ISODate));
        break;
    case QMetaType::QDateTime:
        w.writeAttribute(QStringLiteral("type"), QStringLiteral("datetime"));
        w.writeCharacters(value.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
        break;
    case QMetaType::QByteArray:
        w.writeAttribute(QStringLiteral("type"), QStringLiteral("binary"));
        w.writeCharacters(QString::fromLatin1(value.toByteArray().toBase64()));
        break;
    default: {
        if (value.metaType() == QMetaType::fromType<Raw_Text>()) {
            w.writeAttribute(QStringLiteral("type"), QStringLiteral("text"));
            w.writeAttribute(QStringLiteral("encoding"), QStringLiteral("base64"));
            w.writeCharacters(QString::fromLatin1(value.value<Raw_Text>().Bytes.toBase64()));
            break;
        }
        const QString text = value.toString();
        w.writeAttribute(QStringLiteral("type"), QStringLiteral("text"));
        if (Xml_Can_Carry(text)) {
            Write_Text(w, text);
        } else {
            w.writeAttribute(QStringLiteral("encoding"), QStringLiteral("base64"));
            w.writeCharacters(QString::fromLatin1(text.toUtf8().toBase64()));
        }
    }
    }
    w.writeEndElement();
}

// A field's text read back into a value of its type; nothing when the text
// does not read as that type.
std::optional<QVariant> Read_Value(const QString &type, const QString &encoding, const QString &text)
{
    if (type == QLatin1String("null")) {
        if (!text.trimmed().isEmpty())
            return std::nullopt;
        return QVariant();
    }
    if (type == QLatin1String("text")) {
        if (encoding.isEmpty())
            return QVariant(text);
        if (encoding != QLatin1String("base64"))
            return std::nullopt;
        const auto decoded =
            QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        if (!decoded.decoded.isValidUtf8())
            return QVariant::fromValue(Raw_Text{*decoded});
        return QVariant(QString::fromUtf8(*decoded));
    }
    if (!encoding.isEmpty())
        return std::nullopt;
    const QString t = text.trimmed();
    if (type == QLatin1String("integer")) {
        bool ok = false;
        const qlonglong v = t.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        return QVariant::fromValue(v);
    }
    if (type == QLatin1String("real")) {
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return std::nullopt;
        return QVariant(v);
    }
    if (type == QLatin1String("date")) {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid())
            return std::nullopt;
        return QVariant(d);
    }
    if (type == QLatin1String("datetime")) {
        const QDateTime d = QDateTime::fromString(t, Qt::ISODate);
        if (!d.isValid())
            return std::nullopt;
        return QVariant(d);
    }
    if (type == QLatin1String("binary")) {
        const auto decoded = QByteArray::fromBase64Encoding(t.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        return QVariant(*decoded);
    }
    return std::nullopt;
}

void Set_Result(QString &result, char c) { result = QString(QLatin1Char(c)); }

template <class Work>
void Run_Call(QString &result, Work work)
{
    last_error.clear();
    last_error_number = 0;
    try {
        work();
        Set_Result(result, Xml_Result_Ok);
    } catch (const Xml_Failure &f) {
        last_error = f.text;
        last_error_number = f.number;
        Set_Result(result, f.result);
    } catch (const Db_Error &e) {
        last_error = e.Description;
        last_error_number = e.Number;
        Set_Result(result, Xml_Result_Db_Error);
    } catch (const std::exception &e) {
        last_error = QString::fromLocal8Bit(e.what());
        last_error_number = Db_Err_General;
        Set_Result(result, Xml_Result_Db_Error);
    }
}

// ---------------------------------------------------------------------------
// Export

// The key column named by the query template "select * from _0_ where K= '_1_'".
QString Key_Of_Query(const QString &query)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*select\s+\*\s+from\s+_0_\s+where\s+(.+?)\s*=\s*(['"]?)_1_\2\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(query);
    if (!m.hasMatch())
        Fail(Xml_Result_Bad_Request, QStringLiteral("不支持的查询模板：%1").arg(query));
    QString key = m.captured(1).trimmed();
    if (key.size() > 2 && ((key.startsWith('[') && key.endsWith(']')) || (key.startsWith('"') && key.endsWith('"'))))
        key = key.mid(1, key.size() - 2);
    return key;
}

// Row order of each table from key.sys: columns the table really has.
QHash<QString, QStringList> Row_Orders(Connection &conn, const QStringList &tables, const QString &keyFile)
{
    QHash<QString, QStringList> orders;
    for (const auto &line : Read_Settings(keyFile)) {
        for (const QString &t : tables) {
            if (t.compare(line.first, Qt::CaseInsensitive) != 0)
                continue;
            const QList<Column_Info> columns = conn.Columns(t);
            QStringList order;
            for (const QString &name : line.second.split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (const Column_Info *c = Find_Column(columns, name.trimmed()))
                    if (!order.contains(c->Name))
                        order.append(c->Name);
            orders.insert(t, order);
        }
    }
    return orders;
}

// The rows of one registration in every table of the list, in the order of
// key.sys.
struct Registration_Rows {
    QList<QPair<QString, Recordset>> tables;
    // Per table: the texts stored as bytes that are not UTF-8, by row and
    // field (row × field count + field).
    QList<QHash<qint64, QByteArray>> raw;
    int total = 0;
};

class Registration_Reader {
public:
    Registration_Reader(Connection &conn, const QStringList &tables, const QString &key, const QString &keyFile)
        : conn_(conn)
    {
        const QHash<QString, QStringList> orders = Row_Orders(conn, tables, keyFile);
        for (const QString &t : tables) {
            QStringList names, order;
            for (const Column_Info &c : conn.Columns(t))
                names << Sql_Name(c.Name);
            for (const QString &c : orders.value(t))
                order << Sql_Name(c);
            order << QStringLiteral("rowid");
            // One statement text per table, so the prepared statement is reused
            // for every registration.
            queries_.append({t, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4")
                                    .arg(names.join(','), Sql_Name(t), Sql_Name(key), order.join(','))});
            // The stored bytes of one value, found by its row's place in the same order.
            bytes_.append(QStringLiteral(" AS BLOB) FROM %1 WHERE %2 = ? ORDER BY %3 LIMIT 1 OFFSET ?")
                              .arg(Sql_Name(t), Sql_Name(key), order.join(',')));
        }
    }
    Registration_Rows Read(const QString &djh)
    {
        Registration_Rows rows;
        for (int t = 0; t < queries_.size(); ++t) {
            Recordset rs = conn_.Query(queries_[t].second, {djh});
            rows.total += rs.Record_Count();
            rows.raw.append(Raw_Texts(t, rs, djh));
            rows.tables.append({queries_[t].first, rs});
        }
        return rows;
    }

private:
    // A text read from bytes that are not UTF-8 holds the replacement
    // character where they fail; only such texts are read again as bytes.
    QHash<qint64, QByteArray> Raw_Texts(int table, Recordset &rs, const QString &djh)
    {
        QHash<qint64, QByteArray> raw;
        const int fields = rs.Field_Count();
        int row = 0;
        for (rs.Move_First(); !rs.Eof(); rs.Move_Next(), ++row)
            for (int i = 0; i < fields; ++i) {
                const QVariant &v = rs.Value(i);
                if (v.metaType().id() != QMetaType::QString || !v.toString().contains(QChar::ReplacementCharacter))
                    continue;
                const QByteArray bytes =
                    conn_
                        .Scalar(QStringLiteral("SELECT CAST(") + Sql_Name(rs.Columns()[i].Name) + bytes_[table],
                                {djh, row})
                        .toByteArray();
                if (!bytes.isValidUtf8())
                    raw.insert(qint64(row) * fields + i, bytes);
            }
        rs.Move_First();
        return raw;
    }

    Connection &conn_;
    QList<QPair<QString, QString>> queries_;
    QStringList bytes_;  // per table: the statement after "SELECT CAST(column"
};

void Write_Registration(QXmlStreamWriter &w, const QString &keyName, const QString &djh, Registration_Rows &rows)
{
    w.writeStartElement(QStringLiteral("registration"));
    w.writeAttribute(QStringLiteral("key"), keyName);
    w.writeAttribute(QStringLiteral("value"), djh);
    for (int t = 0; t < rows.tables.size(); ++t) {
        auto &[table, rs] = rows.tables[t];
        const QHash<qint64, QByteArray> &raw = rows.raw[t];
        w.writeStartElement(QStringLiteral("table"));
        w.writeAttribute(QStringLiteral("name"), table);
        const int fields = rs.Field_Count();
        int row = 0;
        for (rs.Move_First(); !rs.Eof(); rs.Move_Next(), ++row) {
            w.writeStartElement(QStringLiteral("row"));
            for (int i = 0; i < fields; ++i) {
                const auto bytes = raw.constFind(qint64(row) * fields + i);
                Write_Field(w, rs.Columns()[i].Name,
                            bytes == raw.constEnd() ? rs.Value(i) : QVariant::fromValue(Raw_Text{*bytes}));
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
}

void Export_Registrations(const QString &connection, const QString &programFolder, const QString &dbKind,
                          const QString &systemCode, const QString &xmlFile, const QString &keyFile,
                          const QString &tablesText, const QString &query, const QStringList &numbers,
                          const QString &header)
{
    const QString path = Resolve_Path(xmlFile.trimmed().isEmpty() ? QString() : xmlFile, programFolder);
    if (path.isEmpty())
        Fail(Xml_Result_Bad_File, QStringLiteral("没有指定XML文件。"));
    if (numbers.isEmpty() || numbers.contains(QString()))
        Fail(Xml_Result_Bad_Request, QStringLiteral("没有指定登记号。"));

    Connection conn = Open_Target(connection, true);
    // The file is replaced once written: never the registration database.
    if (Same_File(path, conn.Path()) || (DB_Conn && DB_Conn->Is_Open() && Same_File(path, DB_Conn->Path())))
        Fail(Xml_Result_Bad_File, QStringLiteral("不能把XML数据写到登记库文件[%1]上。").arg(path));
    const QStringList tables = Resolve_Tables(conn, tablesText);
    Registration_Reader reader(conn, tables, Resolve_Key(conn, tables, Key_Of_Query(query)), keyFile);
    // Header name of the key: the tenth field of the header text.
    const QStringList headerFields = header.split(QLatin1Char(';'));
    const QString keyName =
        headerFields.size() > 9 && !headerFields[9].isEmpty() ? headerFields[9] : QStringLiteral("DJH");

    // Every registration read in one snapshot. The file is opened once the
    // first registration is found, and takes the place of an existing file
    // only when complete.
    Transaction snapshot(conn);
    QSaveFile file(path);
    QXmlStreamWriter w;
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    for (const QString &djh : numbers) {
        Registration_Rows rows = reader.Read(djh);
        if (rows.total == 0)
            Fail(Xml_Result_No_Record, QStringLiteral("数据库中没有登记号[%1]的数据。").arg(djh));
        if (!file.isOpen()) {
            if (!file.open(QIODevice::WriteOnly))
                Fail(Xml_Result_Bad_File, QStringLiteral("无法写入文件[%1]：%2").arg(path, file.errorString()));
            w.setDevice(&file);
            w.writeStartDocument();
            w.writeStartElement(Root_Element);
            w.writeAttribute(QStringLiteral("format"), Format_Version);
            w.writeAttribute(QStringLiteral("system"), systemCode);
            w.writeAttribute(QStringLiteral("database"), dbKind);
            w.writeAttribute(QStringLiteral("header"), header);
        }
        Write_Registration(w, keyName, djh, rows);
        if (w.hasError())
            break;
    }
    w.writeEndElement();
    w.writeEndDocument();
    if (w.hasError() || !file.commit())
        Fail(Xml_Result_Bad_File, QStringLiteral("无法写入文件[%1]：%2").arg(path, file.errorString()));
}

// ---------------------------------------------------------------------------
// Import

struct File_Row {
    QList<QPair<QString, QVariant>> fields;  // names as the file writes them
    qint64 line = 0;
};
struct File_Table {
    QString name;
    QList<File_Row> rows;
};
struct File_Registration {
    QString number;
    QList<File_Table> tables;
    qint64 line = 0;
};

qint64 Setting_Number(const QList<QPair<QString, QString>> &settings, const QString &name, qint64 fallback)
{
    for (const auto &s : settings)
        if (s.first.compare(name, Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const qint64 v = s.second.toLongLong(&ok);
            if (ok && v > 0)
                return v;
        }
    return fallback;
}

// Reads the whole file into memory, checking its structure; refuses a
// malformed, truncated or foreign file. A document type declaration is refused
// outright: our files have none, and entity declarations are the way to make a
// small file expand to a huge one or pull in another file.
QList<File_Registration> Read_File(const QString &path, const QString &systemCode, const QString &keyName,
                                   qint64 maxBytes, qint64 maxRegistrations)
{
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        Fail(Xml_Result_Bad_File, QStringLiteral("无法打开XML文件[%1]。").arg(path));
    if (file.size() > maxBytes)
        Fail(Xml_Result_Bad_File, QStringLiteral("XML文件[%1]太大（超过 %2 字节）。").arg(path).arg(maxBytes));
    const QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        Fail(Xml_Result_Bad_File, QStringLiteral("XML文件[%1]太大（超过 %2 字节）。").arg(path).arg(maxBytes));

    QXmlStreamReader r(bytes);
    r.setNamespaceProcessing(false);
    QList<File_Registration> regs;
    auto refuse = [&](const QString &text) { r.raiseError(text); };
    auto attr = [&](const QString &name) { return r.attributes().value(name).toString(); };

    // The prolog: declaration, comments and blanks up to the root element.
    while (!r.atEnd() && !r.hasError() && r.readNext() != QXmlStreamReader::StartElement)
        if (r.tokenType() == QXmlStreamReader::DTD || r.tokenType() == QXmlStreamReader::EntityReference)
            refuse(QStringLiteral("文件带有文档类型定义（DTD），不是本系统的XML数据文件。"));
    if (!r.hasError() && !r.isStartElement())
        refuse(QStringLiteral("文件中没有数据。"));
    if (!r.hasError()
        && (r.name() != Root_Element || attr(QStringLiteral("format")) != Format_Version
            || attr(QStringLiteral("system")).compare(systemCode, Qt::CaseInsensitive) != 0))
        refuse(QStringLiteral("不是本系统的XML数据文件。"));
    // The next child of the current element, which must be a `name` element;
    // false at the parent's end or once the file is refused.
    auto next = [&](QLatin1String name) {
        if (r.hasError() || !r.readNextStartElement())
            return false;
        if (r.name() == name)
            return true;
        refuse(QStringLiteral("意外的元素<%1>。").arg(r.name()));
        return false;
    };
    if (!r.hasError()) {
        while (next(QLatin1String("registration"))) {
            File_Registration reg;
            reg.line = r.lineNumber();
            reg.number = attr(QStringLiteral("value"));
            if (attr(QStringLiteral("key")) != keyName || reg.number.isEmpty()) {
                refuse(QStringLiteral("登记缺少关键字%1。").arg(keyName));
                break;
            }
            while (next(QLatin1String("table"))) {
                File_Table table;
                table.name = attr(QStringLiteral("name"));
                if (table.name.isEmpty())
                    refuse(QStringLiteral("表缺少名称。"));
                while (next(QLatin1String("row"))) {
                    File_Row row;
                    row.line = r.lineNumber();
                    while (next(QLatin1String("field"))) {
                        const QXmlStreamAttributes a = r.attributes();
                        const QString name = a.value(QLatin1String("name")).toString();
                        const QString type = a.value(QLatin1String("type")).toString();
                        const QString encoding = a.value(QLatin1String("encoding")).toString();
                        if (name.isEmpty()) {
                            refuse(QStringLiteral("字段缺少名称。"));
                            break;
                        }
                        const QString text = r.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
                        if (r.hasError())
                            break;
                        const auto value = Read_Value(type, encoding, text);
                        if (!value) {
                            refuse(QStringLiteral("字段[%1]的值不是%2类型。").arg(name, type));
                            break;
                        }
                        row.fields.append({name, *value});
                    }
                    table.rows.append(std::move(row));
                }
                reg.tables.append(std::move(table));
            }
            regs.append(std::move(reg));
            if (regs.size() > maxRegistrations)
                refuse(QStringLiteral("登记数超过 %1。").arg(maxRegistrations));
        }
        // Nothing may follow the root element but comments and blanks.
        while (!r.atEnd() && !r.hasError())
            r.readNext();
        if (!r.hasError() && regs.isEmpty())
            refuse(QStringLiteral("文件中没有登记数据。"));
    }
    if (r.hasError())
        Fail(Xml_Result_Bad_File,
             QStringLiteral("XML文件[%1]第%2行：%3").arg(path).arg(r.lineNumber()).arg(r.errorString()));
    return regs;
}

// A table of the list with its columns found by name, letter case ignored.
struct Target_Table {
    QString name;
    QList<Column_Info> columns;
    QHash<QString, int> index;  // upper-case name -> column
    int key = -1;

    const Column_Info *Find(const QString &column, int *at) const
    {
        *at = index.value(column.toUpper(), -1);
        return *at < 0 ? nullptr : &columns[*at];
    }
};

struct Insert_Row {
    const Target_Table *table = nullptr;
    QStringList columns;  // the database's own names
    QVariantList values;  // checked against their columns
};

// Whether a value of the file goes into its column as it is written: a
// number into a number or yes/no column (3.5 kept in a LONG column, a yes/no
// kept as 1), a binary value into a text column as its bytes. The file holds
// what the registration database held; no conversion may change it. A text
// for a number column is converted or refused as every write does.
bool Taken_As_Written(const Column_Info &column, const QVariant &value)
{
    const int type = value.metaType().id();
    if (type == QMetaType::LongLong || type == QMetaType::Double)
        return Field_Type_Class(column.Type) == Field_Class_Number || column.Type == Ado_Boolean;
    if (type == QMetaType::QByteArray || value.metaType() == QMetaType::fromType<Raw_Text>())
        return column.Type == Ado_VarWChar || column.Type == Ado_LongVarWChar;
    return false;
}

// One row of the file checked against its table and turned into an insert.
Insert_Row Checked_Row(const Target_Table &table, const File_Row &fr, const QString &number)
{
    // Where a refused value stands, for the message; made only when needed.
    auto where = [&] { return QStringLiteral("登记号[%1]，表[%2]，第%3行").arg(number, table.name).arg(fr.line); };
    Insert_Row row;
    row.table = &table;
    // The columns first: a field named twice makes the row unreadable,
    // whatever its values.
    std::vector<int> at(fr.fields.size(), -1);
    std::vector<char> seen(table.columns.size(), 0);
    for (qsizetype i = 0; i < fr.fields.size(); ++i) {
        const QString &name = fr.fields[i].first;
        if (!table.Find(name, &at[i]))
            Fail(Xml_Result_Bad_Value, QStringLiteral("%1：没有字段[%2]。").arg(where(), name));
        if (seen[at[i]])
            Fail(Xml_Result_Bad_File, QStringLiteral("%1：字段[%2]重复。").arg(where(), name));
        seen[at[i]] = 1;
    }
    for (qsizetype i = 0; i < fr.fields.size(); ++i) {
        const QVariant &value = fr.fields[i].second;
        const Column_Info *c = &table.columns[at[i]];
        if (value.isNull() && c->Not_Null)
            Fail(Xml_Result_Bad_Value, QStringLiteral("%1：字段[%2]不能为空。").arg(where(), c->Name));
        QVariant checked = value;
        try {
            if (value.metaType() == QMetaType::fromType<Raw_Text>() && !Taken_As_Written(*c, value))
                Fail(Xml_Result_Bad_Value, QStringLiteral("%1：字段[%2]的值不是UTF-8文本。").arg(where(), c->Name));
            if (!Taken_As_Written(*c, value))
                checked = Checked_Column_Value(*c, value);
        } catch (const Db_Error &e) {
            Fail(Xml_Result_Bad_Value, QStringLiteral("%1：%2").arg(where(), e.Description));
        }
        if (at[i] == table.key && checked.toString() != number)
            Fail(Xml_Result_Bad_Value, QStringLiteral("%1：%2不是本登记的。").arg(where(), c->Name));
        row.columns << c->Name;
        row.values << checked;
    }
    if (!seen[table.key])
        Fail(Xml_Result_Bad_Value, QStringLiteral("%1：缺少字段[%2]。").arg(where(), table.columns[table.key].Name));
    return row;
}

void Import_File(const QString &connection, const QString &programFolder, const QString &systemCode,
                 const QString &xmlFile, const QString &valueFile, const QString &tablesText, const QString &keyText)
{
    const QStringList keyParts = keyText.split(QLatin1Char(';'));
    const QString keyColumn = keyParts.value(0).trimmed();
    const QString keyName = keyParts.value(1).trimmed();
    if (keyColumn.isEmpty() || keyName.isEmpty())
        Fail(Xml_Result_Bad_Request, QStringLiteral("关键字说明不完整：%1").arg(keyText));

    const auto settings = Read_Settings(valueFile);
    const QString path = Resolve_Path(xmlFile, programFolder);
    const QList<File_Registration> regs = Read_File(
        path, systemCode, keyName, Setting_Number(settings, QStringLiteral("max_file_bytes"), Xml_Max_File_Bytes),
        Setting_Number(settings, QStringLiteral("max_registrations"), Xml_Max_Registrations));

    Connection conn = Open_Target(connection, false);
    const QStringList tableNames = Resolve_Tables(conn, tablesText);
    const QString key = Resolve_Key(conn, tableNames, keyColumn);
    std::vector<Target_Table> tables(tableNames.size());
    QHash<QString, int> tableIndex;  // upper-case name -> table
    for (int i = 0; i < tableNames.size(); ++i) {
        Target_Table &t = tables[i];
        t.name = tableNames[i];
        t.columns = conn.Columns(t.name);
        for (int c = 0; c < t.columns.size(); ++c)
            t.index.insert(t.columns[c].Name.toUpper(), c);
        t.key = t.index.value(key.toUpper());
        tableIndex.insert(t.name.toUpper(), i);
    }

    // Every row checked and converted before the first write.
    QList<Insert_Row> inserts;
    QSet<QString> numbers;
    for (const File_Registration &reg : regs) {
        const QString where = QStringLiteral("登记号[%1]").arg(reg.number);
        if (numbers.contains(reg.number))
            Fail(Xml_Result_Bad_File, QStringLiteral("XML文件中%1出现了不止一次。").arg(where));
        numbers.insert(reg.number);
        std::vector<int> rowsPerTable(tables.size(), 0);
        for (const File_Table &ft : reg.tables) {
            const int ti = tableIndex.value(ft.name.toUpper(), -1);
            if (ti < 0)
                Fail(Xml_Result_Bad_Value, QStringLiteral("%1：表[%2]不是导入的表。").arg(where, ft.name));
            const Target_Table &table = tables[ti];
            rowsPerTable[ti] += ft.rows.size();
            if (table.columns[table.key].Primary_Key && rowsPerTable[ti] > 1)
                Fail(Xml_Result_Bad_Value, QStringLiteral("%1：表[%2]只能有一行。").arg(where, table.name));
            for (const File_Row &fr : ft.rows)
                inserts.append(Checked_Row(table, fr, reg.number));
        }
        // The registration's main table (the first of the list) must hold it.
        if (rowsPerTable[0] == 0)
            Fail(Xml_Result_Bad_Value, QStringLiteral("%1：没有表[%2]的数据。").arg(where, tables[0].name));
    }

    Transaction tx(conn);
    // A number already present is refused: adding would duplicate the rows of
    // the many-row tables and overwriting would lose the registration there.
    for (const Target_Table &t : tables) {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(Sql_Name(t.name), Sql_Name(key));
        for (const File_Registration &reg : regs)
            if (conn.Scalar(sql, {reg.number}).toLongLong() > 0)
                Fail(Xml_Result_Exists, QStringLiteral("登记号[%1]在数据库中已存在，XML数据未导入。").arg(reg.number));
    }
    for (const Insert_Row &row : inserts) {
        QStringList names, marks;
        QVariantList values;
        for (int i = 0; i < row.columns.size(); ++i) {
            names << Sql_Name(row.columns[i]);
            const QVariant &v = row.values[i];
            // A text of bytes that are not UTF-8 is bound as those bytes and made a text again.
            if (v.metaType() == QMetaType::fromType<Raw_Text>()) {
                marks << QStringLiteral("CAST(? AS TEXT)");
                values << v.value<Raw_Text>().Bytes;
            } else {
                marks << QStringLiteral("?");
                values << v;
            }
        }
        try {
            conn.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(Sql_Name(row.table->name), names.join(','), marks.join(',')),
                         values);
        } catch (const Db_Error &e) {
            if (e.Number == Db_Err_Too_Long || e.Number == Db_Err_Type_Mismatch || e.Number == Db_Err_Constraint)
                Fail(Xml_Result_Bad_Value, QStringLiteral("表[%1]：%2").arg(row.table->name, e.Description));
            throw;
        }
    }
    tx.Commit();
    for (const File_Registration &reg : regs)
        last_imported << reg.number;
}

}  // namespace

void exporttoxml(QWidget *, const QString &connection, const QString &programFolder, const QString &dbKind,
                 const QString &systemCode, QString &xmlFile, const QString &keyFile, const QString &,
                 const QString &tables, const QString &query, QString &djh, const QString &header, QString &result)
{
    Export_Xml_Registrations(connection, programFolder, dbKind, systemCode, xmlFile, keyFile, tables, query,
                             QStringList{djh}, header, result);
}

void Export_Xml_Registrations(const QString &connection, const QString &programFolder, const QString &dbKind,
                              const QString &systemCode, const QString &xmlFile, const QString &keyFile,
                              const QString &tables, const QString &query, const QStringList &numbers,
                              const QString &header, QString &result)
{
    Run_Call(result, [&] {
        Export_Registrations(connection, programFolder, dbKind, systemCode, xmlFile, keyFile, tables, query, numbers,
                             header);
    });
}

void xmlimport(QWidget *, const QString &connection, const QString &programFolder, const QString &,
               const QString &systemCode, QString &xmlFile, const QString &, const QString &valueFile,
               const QString &tables, const QString &key, QString &result)
{
    last_imported.clear();
    Run_Call(result, [&] { Import_File(connection, programFolder, systemCode, xmlFile, valueFile, tables, key); });
}

QString Xml_Last_Error() { return last_error; }
long Xml_Last_Error_Number() { return last_error_number; }
QStringList Xml_Last_Imported() { return last_imported; }
