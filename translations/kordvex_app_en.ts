<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>TStation</name>
    <message>
        <location filename="../src/app/Station.cpp" line="242"/>
        <source>Копия журнала: </source>
        <translation>Log backup: </translation>
    </message>
    <message>
        <location filename="../src/app/Station.cpp" line="407"/>
        <source>Файл истории позывных &quot;%1&quot; не из папки данных: не загружен.</source>
        <translation>The call history file &quot;%1&quot; is not in the data folder: not loaded.</translation>
    </message>
    <message>
        <location filename="../src/app/Station.cpp" line="411"/>
        <source>История позывных %1: станций %2</source>
        <translation>Call history %1: %2 stations</translation>
    </message>
    <message>
        <location filename="../src/app/Station.cpp" line="413"/>
        <source>, пропущено строк %1 (первая: %2)</source>
        <translation>, %1 lines skipped (the first: %2)</translation>
    </message>
    <message>
        <location filename="../src/app/Station.cpp" line="415"/>
        <source>; столбец для номера не задан</source>
        <translation>; no column given for the exchange</translation>
    </message>
    <message>
        <location filename="../src/app/Station.cpp" line="417"/>
        <source>; столбца %1 в файле нет</source>
        <translation>; the file has no column %1</translation>
    </message>
    <message>
        <location filename="../src/app/Station.cpp" line="424"/>
        <source>История позывных (*.txt *.csv *.ch *.dat);;Все файлы (*)</source>
        <translation>Call history (*.txt *.csv *.ch *.dat);;All files (*)</translation>
    </message>
    <message>
        <location filename="../src/app/Station.cpp" line="430"/>
        <source>Файл истории позывных выбирается в папке данных %1</source>
        <translation>The call history file is chosen in the data folder %1</translation>
    </message>
    <message>
        <location filename="../src/app/Station.cpp" line="440"/>
        <source>История позывных</source>
        <translation>Call history</translation>
    </message>
    <message>
        <location filename="../src/app/Station.cpp" line="441"/>
        <source>Столбец, который подставляется в принятый номер (в файле: %1):</source>
        <translation>The column that fills the received exchange (in the file: %1):</translation>
    </message>
</context>
</TS>
