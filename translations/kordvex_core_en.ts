<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>TStationLock</name>
    <message>
        <source>Станция уже запущена в папке %1.</source>
        <translation>The station is already running in the folder %1.</translation>
    </message>
    <message>
        <source>Не удалось создать файл %1, который не дает запустить вторую копию программы в той же папке.</source>
        <translation>Could not create the file %1 that keeps a second copy of the program from starting in the same folder.</translation>
    </message>
</context>
</TS>
