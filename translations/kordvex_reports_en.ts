<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>TAdif</name>
    <message>
        <source>длина поля %1 (%2) выходит за конец файла</source>
        <translation>the length of field %1 (%2) runs past the end of the file</translation>
    </message>
    <message>
        <source>длина поля %1 выходит за конец записи</source>
        <translation>the length of field %1 runs past the end of the record</translation>
    </message>
    <message>
        <source>%1, строка %2: %3</source>
        <translation>%1, line %2: %3</translation>
    </message>
    <message>
        <source>. Файл не прочитан.</source>
        <translation>. The file was not read.</translation>
    </message>
    <message>
        <source>запись не закончена &lt;EOR&gt;</source>
        <translation>record not ended by &lt;EOR&gt;</translation>
    </message>
    <message>
        <source>В файле %1 нет ни одной записи ADIF: журнал не изменен.</source>
        <translation>The file %1 holds no ADIF record: the log is unchanged.</translation>
    </message>
</context>
<context>
    <name>TContestReportInfo</name>
    <message>
        <source>Отчет для контроля</source>
        <translation>Check log</translation>
    </message>
</context>
<context>
    <name>TContestSelection</name>
    <message>
        <source>Не выбран контест</source>
        <translation>No contest chosen</translation>
    </message>
    <message>
        <source>Журнал связей будет очищен и сохранен в файле<byte value="xd"/></source>
        <extracomment>Followed by the name of the backup file</extracomment>
        <translation>The log will be cleared and saved to the file<byte value="xd"/></translation>
    </message>
    <message>
        <source>Программу надо выключить и<byte value="xd"/>
 включить заново</source>
        <translation>The program must be closed and<byte value="xd"/>
 started again</translation>
    </message>
    <message>
        <source>Не указан позывной (CALL).</source>
        <translation>No call sign given (CALL).</translation>
    </message>
    <message>
        <source>Позывной &quot;%1&quot; недопустим: в нем могут быть только латинские буквы, цифры и знак /, не больше 16 знаков.</source>
        <translation>The call sign &quot;%1&quot; is not valid: it may hold only Latin letters, digits and /, at most 16 characters.</translation>
    </message>
    <message>
        <source>Не заполнено поле &quot;%1&quot;.</source>
        <translation>The field &quot;%1&quot; is empty.</translation>
    </message>
    <message>
        <source>Неверные дата и время первого QSO.</source>
        <translation>Invalid date and time of the first QSO.</translation>
    </message>
    <message>
        <source>Не выбран режим работы.</source>
        <translation>No operating mode chosen.</translation>
    </message>
    <message>
        <source>Файл группы &quot;%1&quot; не найден в папке %2.</source>
        <translation>The group file &quot;%1&quot; was not found in the folder %2.</translation>
    </message>
    <message>
        <source>
Контест не изменен, журнал сохранен.</source>
        <translation>
The contest is unchanged, the log is kept.</translation>
    </message>
    <message>
        <source>
Журнал связей не сохранен и не очищен, контест не изменен.</source>
        <translation>
The log was neither saved nor cleared; the contest is unchanged.</translation>
    </message>
</context>
<context>
    <name>TInfoBoard</name>
    <message>
        <source>Всего</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Итого</source>
        <translation>Score</translation>
    </message>
</context>
<context>
    <name>TOperatingFigures</name>
    <message>
        <source>Время работы: %1 ч %2 мин, перерывов: %3</source>
        <translation>Operating time: %1 h %2 min, breaks: %3</translation>
    </message>
</context>
<context>
    <name>TScorePage</name>
    <message>
        <source>ru</source>
        <extracomment>The language code of the score page (its html lang attribute)</extracomment>
        <translation>en</translation>
    </message>
    <message>
        <source>Время</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Диапазон</source>
        <translation>Band</translation>
    </message>
    <message>
        <source>Вид</source>
        <extracomment>Mode of emission</extracomment>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Позывной</source>
        <translation>Call</translation>
    </message>
    <message>
        <source>Передано</source>
        <extracomment>The exchange sent</extracomment>
        <translation>Sent</translation>
    </message>
    <message>
        <source>Принято</source>
        <extracomment>The exchange received</extracomment>
        <translation>Received</translation>
    </message>
</context>
</TS>
