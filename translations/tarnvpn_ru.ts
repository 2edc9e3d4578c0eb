<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>Activation</name>
    <message>
        <source>Activation code</source>
        <translation>Код активации</translation>
    </message>
    <message>
        <source>Auto-launch: the app will run automatically at startup.</source>
        <translation>Автозапуск: приложение будет запускаться автоматически при включении компьютера.</translation>
    </message>
    <message>
        <source>Autorun</source>
        <translation>Автозапуск</translation>
    </message>
    <message>
        <source>Buy</source>
        <translation>Купить</translation>
    </message>
    <message>
        <source>Enter your code to start.</source>
        <translation>Введите код, чтобы начать.</translation>
    </message>
    <message>
        <source></source>
        <translation></translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Войти</translation>
    </message>
    <message>
        <source>Remember</source>
        <translation>Запомнить</translation>
    </message>
    <message>
        <source>Remember me: your access code will be stored safely on your computer. You won&apos;t have to enter it again while logging in.</source>
        <translation>Запомнить меня: ваш код доступа будет надёжно сохранён на этом компьютере. Вам не придётся вводить его снова при входе.</translation>
    </message>
</context>
<context>
    <name>CodeInfo</name>
    <message numerus="yes">
        <source>%n day(s)</source>
        <translation>
            <numerusform>%n день</numerusform>
            <numerusform>%n дня</numerusform>
            <numerusform>%n дней</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s)</source>
        <translation>
            <numerusform>%n час</numerusform>
            <numerusform>%n часа</numerusform>
            <numerusform>%n часов</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Connect</name>
    <message>
        <source>App link</source>
        <translation>Ссылка на приложение</translation>
    </message>
    <message>
        <source>Code copied to clipboard</source>
        <translation>Код скопирован в буфер обмена</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Соединение</translation>
    </message>
    <message>
        <source>Do you really want to log out?</source>
        <translation>Вы действительно хотите выйти?</translation>
    </message>
    <message>
        <source>IP address copied to clipboard</source>
        <translation>IP-адрес скопирован в буфер обмена</translation>
    </message>
    <message>
        <source>Remaining</source>
        <translation>Осталось</translation>
    </message>
    <message>
        <source>Select location</source>
        <translation>Выберите локацию</translation>
    </message>
    <message>
        <source>Your IP address</source>
        <translation>Ваш IP-адрес</translation>
    </message>
    <message>
        <source>Your code</source>
        <translation>Ваш код</translation>
    </message>
    <message>
        <source>Your location</source>
        <translation>Ваше местоположение</translation>
    </message>
    <message>
        <source>copied to clipboard</source>
        <translation>скопирована в буфер обмена</translation>
    </message>
    <message>
        <source>is not secure</source>
        <translation>не защищено</translation>
    </message>
    <message>
        <source>is secure</source>
        <translation>защищено</translation>
    </message>
</context>
<context>
    <name>ConnectButton</name>
    <message>
        <source>Lost Internet connection. Please check your connection settings and reconnect.</source>
        <translation>Соединение с интернетом потеряно. Проверьте настройки подключения и подключитесь снова.</translation>
    </message>
</context>
<context>
    <name>ConnectProgressBar</name>
    <message>
        <source>Authenticating</source>
        <translation>Аутентификация</translation>
    </message>
    <message>
        <source>Configurating</source>
        <translation>Настройка</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Подключение</translation>
    </message>
    <message>
        <source>Preparing</source>
        <translation>Подготовка</translation>
    </message>
</context>
<context>
    <name>ConnectTip</name>
    <message>
        <source>Tap to connect</source>
        <translation>Нажмите, чтобы подключиться</translation>
    </message>
</context>
<context>
    <name>CurrentServer</name>
    <message>
        <source>Recommended</source>
        <translation>Рекомендуемый</translation>
    </message>
</context>
<context>
    <name>TarnDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>TarnTextField</name>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Вставить</translation>
    </message>
</context>
<context>
    <name>LoadingSplashScreen</name>
    <message>
        <source>Enjoy no ads or time limits, and connect securely to 100+ locations with Premium</source>
        <translation>Никакой рекламы и ограничений по времени: безопасное подключение к 100+ локациям с Premium</translation>
    </message>
    <message>
        <source>Surf the web</source>
        <translation>Пользуйтесь интернетом</translation>
    </message>
    <message>
        <source>securily</source>
        <translation>безопасно</translation>
    </message>
</context>
<context>
    <name>Logs</name>
    <message>
        <source>Connection Log</source>
        <translation>Журнал подключений</translation>
    </message>
    <message>
        <source>Connection log</source>
        <translation>Журнал подключений</translation>
    </message>
    <message>
        <source>Text file (.txt)</source>
        <translation>Текстовый файл (.txt)</translation>
    </message>
    <message>
        <source>copied to clipboard</source>
        <translation>скопирован в буфер обмена</translation>
    </message>
    <message>
        <source>exported to a text file</source>
        <translation>экспортирован в текстовый файл</translation>
    </message>
</context>
<context>
    <name>SelectMode</name>
    <message>
        <source>Favourite</source>
        <translation>Избранное</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Бесплатные</translation>
    </message>
</context>
<context>
    <name>SelectServer</name>
    <message>
        <source>Select server</source>
        <translation>Выбор сервера</translation>
    </message>
</context>
<context>
    <name>ServerDelegate</name>
    <message>
        <source>Optimal</source>
        <translation>Оптимальный</translation>
    </message>
    <message>
        <source>Recommended</source>
        <translation>Рекомендуемый</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Change language</source>
        <translation>Изменить язык</translation>
    </message>
    <message>
        <source>Connection type</source>
        <translation>Тип подключения</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Сonnection log</source>
        <translation>Журнал подключений</translation>
    </message>
</context>
<context>
    <name>SettingsController</name>
    <message>
        <source>Auth code is empty</source>
        <translation>Код авторизации не указан</translation>
    </message>
    <message>
        <source>The code is incorrect or has expired</source>
        <translation>Код неверен или срок его действия истёк</translation>
    </message>
</context>
<context>
    <name>SettingsPopup</name>
    <message>
        <source>Set</source>
        <translation>Применить</translation>
    </message>
</context>
<context>
    <name>SystemTray</name>
    <message>
        <source>Buy</source>
        <translation>Купить</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Подключиться</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Отключиться</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Скрыть</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Показать</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Поддержка</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Lost Internet connection. Please check your connection settings and reconnect.</source>
        <translation>Соединение с интернетом потеряно. Проверьте настройки подключения и подключитесь снова.</translation>
    </message>
</context>
</TS>
