<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>TUpdateCheck</name>
    <message>
        <source>Загруженны обновления !<byte value="xd"/>Будем обновляться ?</source>
        <translation>Updates downloaded!<byte value="xd"/>Install them now?</translation>
    </message>
    <message>
        <source>Oops, ошибка обновления<byte value="xd"/></source>
        <translation>Oops, update error<byte value="xd"/></translation>
    </message>
    <message>
        <source>Обновления установленны.<byte value="xd"/>Необходимо перезапустить программу.</source>
        <translation>Updates installed.<byte value="xd"/>The program must be restarted.</translation>
    </message>
</context>
</TS>
