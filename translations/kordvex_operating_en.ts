<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>TLogBackups</name>
    <message>
        <source>Копия журнала не записана: </source>
        <translation>Log backup not written: </translation>
    </message>
    <message>
        <source>Копия журнала: </source>
        <translation>Log backup: </translation>
    </message>
</context>
<context>
    <name>TLogBook</name>
    <message>
        <source>В журнале нет связи номер %1.</source>
        <translation>The log has no QSO number %1.</translation>
    </message>
    <message>
        <source>Добавить %1</source>
        <translation>Add %1</translation>
    </message>
    <message>
        <source>Изменить %1</source>
        <translation>Edit %1</translation>
    </message>
    <message>
        <source>Удалить %1</source>
        <translation>Delete %1</translation>
    </message>
    <message>
        <source>Нет ни одной связи, которую можно записать в журнал.</source>
        <translation>There is no QSO that can be written to the log.</translation>
    </message>
    <message>
        <source>Связь номер %1 с тех пор изменилась.</source>
        <translation>QSO number %1 has changed since.</translation>
    </message>
    <message>
        <source>Отменить нельзя: </source>
        <translation>Cannot undo: </translation>
    </message>
    <message>
        <source>Повторить нельзя: </source>
        <translation>Cannot redo: </translation>
    </message>
</context>
<context>
    <name>TQsoEditor</name>
    <message>
        <source>Удалить %1</source>
        <translation>Delete %1</translation>
    </message>
</context>
<context>
    <name>TQsoEntry</name>
    <message>
        <source>  ·  %1 кГц вне диапазонов: QSO не засчитывается</source>
        <translation>  ·  %1 kHz is outside the bands: the QSO does not count</translation>
    </message>
    <message numerus="yes">
        <source>%n очков</source>
        <translation>
            <numerusform>%n point</numerusform>
            <numerusform>%n points</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n очко</source>
        <translation>
            <numerusform>%n point</numerusform>
            <numerusform>%n points</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n очка</source>
        <translation>
            <numerusform>%n point</numerusform>
            <numerusform>%n points</numerusform>
        </translation>
    </message>
    <message>
        <source>Повтор: ничего не даст</source>
        <translation>Dupe: worth nothing</translation>
    </message>
    <message>
        <source>Новый множитель: %1 · %2</source>
        <translation>New multiplier: %1 · %2</translation>
    </message>
    <message>
        <source>Новая связь: %1</source>
        <translation>New QSO: %1</translation>
    </message>
</context>
<context>
    <name>TQsoRate</name>
    <message>
        <source>Темп: %1/ч за 10 мин, %2/ч за 60 мин, %3 в этом часе</source>
        <translation>Rate: %1/h over 10 min, %2/h over 60 min, %3 this hour</translation>
    </message>
</context>
</TS>
