<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>TCallHistory</name>
    <message>
        <source>Файл истории позывных %1 не читается: %2</source>
        <translation>The call history file %1 cannot be read: %2</translation>
    </message>
</context>
<context>
    <name>TDatabase</name>
    <message>
        <source>О! Ё! База данных создана! :)</source>
        <translation>Oh! Wow! The database has been created! :)</translation>
    </message>
    <message>
        <source>Неможу создать новую базу данных.</source>
        <translation>Cannot create a new database.</translation>
    </message>
    <message>
        <source>Неможу проверить наличие базы данных.</source>
        <translation>Cannot check whether the database exists.</translation>
    </message>
    <message>
        <source>на диске нет места</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>ошибка записи или чтения диска</source>
        <translation>disk read or write error</translation>
    </message>
    <message>
        <source>файл базы данных доступен только для чтения</source>
        <translation>the database file is read-only</translation>
    </message>
    <message>
        <source>файл базы данных повреждён</source>
        <translation>the database file is damaged</translation>
    </message>
    <message>
        <source>база данных занята другой программой</source>
        <translation>the database is in use by another program</translation>
    </message>
    <message>
        <source>файл базы данных не открывается</source>
        <translation>the database file cannot be opened</translation>
    </message>
    <message>
        <source>Не могу обновить базу данных </source>
        <translation>Cannot upgrade the database </translation>
    </message>
    <message>
        <source> до версии %1: </source>
        <translation> to version %1: </translation>
    </message>
    <message>
        <source>файл пуст (0 байт)</source>
        <translation>the file is empty (0 bytes)</translation>
    </message>
    <message>
        <source>это не файл базы данных SQLite</source>
        <translation>this is not an SQLite database file</translation>
    </message>
    <message>
        <source>файл повреждён (</source>
        <translation>the file is damaged (</translation>
    </message>
    <message>
        <source>в файле нет журнала этой программы</source>
        <translation>the file holds no log of this program</translation>
    </message>
    <message>
        <source>Файл базы данных повреждён: </source>
        <translation>The database file is damaged: </translation>
    </message>
    <message>
        <source><byte value="xd"/>Переименовать его в </source>
        <translation><byte value="xd"/>Rename it to </translation>
    </message>
    <message>
        <source> и начать новую базу данных? Старый файл останется на диске.</source>
        <translation> and start a new database? The old file stays on the disk.</translation>
    </message>
    <message>
        <source>База данных не открыта. Файл не изменён: </source>
        <translation>The database is not open. The file is unchanged: </translation>
    </message>
    <message>
        <source>Не могу переименовать </source>
        <translation>Cannot rename </translation>
    </message>
    <message>
        <source>журнал не читается</source>
        <translation>the log cannot be read</translation>
    </message>
    <message>
        <source>копия журнала не может быть записана</source>
        <translation>no copy of the log can be written</translation>
    </message>
    <message>
        <source>База данных обновлена (версия схемы %1 вместо %2). Копия журнала до обновления: </source>
        <translation>The database has been upgraded (schema version %1 instead of %2). Copy of the log before the upgrade: </translation>
    </message>
</context>
<context>
    <name>TLogStore</name>
    <message>
        <source>Связь НЕ записана в журнал: </source>
        <translation>QSO NOT written to the log: </translation>
    </message>
    <message>
        <source>Не удалось сосчитать связи журнала.</source>
        <translation>Could not count the QSOs of the log.</translation>
    </message>
    <message>
        <source>Не удалось сложить контрольные суммы журнала.</source>
        <translation>Could not add up the checksums of the log.</translation>
    </message>
    <message>
        <source>В журнале нет связи номер %1.</source>
        <translation>The log has no QSO number %1.</translation>
    </message>
    <message>
        <source>В связи нет позывного.</source>
        <translation>The QSO has no call sign.</translation>
    </message>
    <message>
        <source>В связи нет даты и времени.</source>
        <translation>The QSO has no date and time.</translation>
    </message>
</context>
<context>
    <name>TMigrations</name>
    <message>
        <source>версия базы данных не читается</source>
        <translation>the database version cannot be read</translation>
    </message>
    <message>
        <source>шаг %1 (%2): </source>
        <translation>step %1 (%2): </translation>
    </message>
    <message>
        <source>База данных %1 сделана более новой версией программы (версия схемы %2, эта программа знает версии до %3). Она не открыта и не изменена: обновите программу.</source>
        <translation>The database %1 was made by a newer version of the program (schema version %2; this program knows versions up to %3). It was neither opened nor changed: update the program.</translation>
    </message>
</context>
<context>
    <name>TOperatorRegister</name>
    <message>
        <source>Без разряда</source>
        <translation>No rank</translation>
    </message>
    <message>
        <source>3 разряд</source>
        <translation>3rd class</translation>
    </message>
    <message>
        <source>2 разряд</source>
        <translation>2nd class</translation>
    </message>
    <message>
        <source>1 разряд</source>
        <translation>1st class</translation>
    </message>
    <message>
        <source>КМС</source>
        <extracomment>Sports rank: candidate master of sport</extracomment>
        <translation>CMS</translation>
    </message>
    <message>
        <source>МС</source>
        <extracomment>Sports rank: master of sport</extracomment>
        <translation>MS</translation>
    </message>
    <message>
        <source>МСМК </source>
        <extracomment>Sports rank: master of sport, international class (the trailing space is not shown)</extracomment>
        <translation>MSIC </translation>
    </message>
    <message>
        <source>наблюдатель</source>
        <translation>listener (SWL)</translation>
    </message>
    <message>
        <source>4 категория</source>
        <translation>category 4</translation>
    </message>
    <message>
        <source>3 категория</source>
        <translation>category 3</translation>
    </message>
    <message>
        <source>2 категория</source>
        <translation>category 2</translation>
    </message>
    <message>
        <source>1 категория</source>
        <translation>category 1</translation>
    </message>
</context>
<context>
    <name>TReferenceFiles</name>
    <message>
        <source>%1, строка %2: &quot;%3&quot; не номер зоны</source>
        <translation>%1, line %2: &quot;%3&quot; is not a zone number</translation>
    </message>
    <message>
        <source>Файл стран %1 не загружен: %2. Таблицы стран оставлены прежними.</source>
        <translation>Country file %1 not loaded: %2. The country tables are left as they were.</translation>
    </message>
    <message>
        <source>строка %1: %2</source>
        <translation>line %1: %2</translation>
    </message>
    <message>
        <source>это не текст</source>
        <translation>this is not text</translation>
    </message>
    <message>
        <source>у страны &quot;%1&quot; нет ни одной записи</source>
        <translation>the country &quot;%1&quot; has no entries</translation>
    </message>
    <message>
        <source>записи страны &quot;%1&quot; не закончены знаком &quot;;&quot; (файл оборван?)</source>
        <translation>the entries of the country &quot;%1&quot; do not end with &quot;;&quot; (is the file cut short?)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; не номер зоны</source>
        <translation>&quot;%1&quot; is not a zone number</translation>
    </message>
    <message>
        <source>в заголовке страны не восемь полей</source>
        <translation>the country header does not have eight fields</translation>
    </message>
    <message>
        <source>&quot;%1&quot; не континент</source>
        <translation>&quot;%1&quot; is not a continent</translation>
    </message>
    <message>
        <source>записи до первого заголовка</source>
        <translation>entries before the first header</translation>
    </message>
    <message>
        <source>записи после &quot;;&quot; без заголовка</source>
        <translation>entries after &quot;;&quot; without a header</translation>
    </message>
    <message>
        <source>&quot;%1&quot; не закончена знаком &quot;,&quot; или &quot;;&quot; (файл оборван?)</source>
        <translation>&quot;%1&quot; does not end with &quot;,&quot; or &quot;;&quot; (is the file cut short?)</translation>
    </message>
    <message>
        <source>запись &quot;%1&quot; не префикс и не позывной</source>
        <translation>the entry &quot;%1&quot; is neither a prefix nor a call</translation>
    </message>
    <message>
        <source>в нём нет ни одной страны</source>
        <translation>it holds no country</translation>
    </message>
    <message>
        <source>файл не найден или не читается</source>
        <translation>the file is missing or cannot be read</translation>
    </message>
    <message>
        <source>файл слишком велик</source>
        <translation>the file is too large</translation>
    </message>
    <message>
        <source>файл пуст</source>
        <translation>the file is empty</translation>
    </message>
</context>
<context>
    <name>TSqlServer</name>
    <message>
        <source>Нет связи с сервером базы данных.</source>
        <translation>No connection to the database server.</translation>
    </message>
    <message>
        <source>Журнал на сервере занят другой станцией.</source>
        <translation>The log on the server is held by another station.</translation>
    </message>
    <message>
        <source>Ошибка соединения с базой данных: </source>
        <translation>Database connection error: </translation>
    </message>
    <message>
        <source>Ошибка проверки наличия таблиц в базе: </source>
        <translation>Error checking the tables in the database: </translation>
    </message>
    <message>
        <source>Ошибка создания таблиц в базе: </source>
        <translation>Error creating the tables in the database: </translation>
    </message>
</context>
</TS>
