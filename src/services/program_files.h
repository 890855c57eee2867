#pragma once
// The program's own files and the registration database in use. None of the
// program's files is ever taken for the registration database: saves would
// go into the template and from there into every database made from it, an
// export would copy the template over its work file and delete it, a
// settings file would be written over. And no command writes over or
// removes the database in use, whatever name it is reached by.
#include <QString>

// The files of the program folder.
extern const QString Template_File_Name;     // "djk.sys", the template every database is made from
extern const QString Default_DB_File;        // "djk.mdb", the registration database when djk.ini names none
extern const QString Djk_Ini_Name;           // "djk.ini", the registration database's folder and file
extern const QString Tjk_Ini_Name;           // "tjk.ini", the statistics database's folder and file
extern const QString View_Ini_Name;          // "view.ini", names or codes in the navigator
extern const QString Export_Work_File_Name;  // "Export.mdb", the export's work file
extern const QString Xml_Key_File_Name;      // "key.sys", the XML exchange's row order
extern const QString Xml_Value_File_Name;    // "value.sys", the XML import's limits

// The template database of the program folder.
QString Template_Path();

// What `path` is when it names one of the program's own files of the
// program folder under any of its names (links and other spellings
// included): "模板数据库", "导出工作文件", "XML交换配置文件" or "设置文件".
// Empty for any other file.
QString Program_File_Kind(const QString &path);

// Whether `path` names the registration database in use (the file the
// shared connection has open, or DB_Path and DB_File) under any of its names.
bool Is_Database_In_Use(const QString &path);

// The template must hold no registration: whatever rows it holds go into
// every database and export made from it. When a table of
// Registration_Record_Tables holds a row, shows "模板数据库“…”中存有登记数据…"
// naming the file and the tables, and gives true. A template that cannot be
// read is not refused here: the copy made from it fails on its own.
bool Refuse_Template_With_Registrations();
