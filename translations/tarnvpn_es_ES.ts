<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>Activation</name>
    <message>
        <source>Activation code</source>
        <translation>Código de activación</translation>
    </message>
    <message>
        <source>Auto-launch: the app will run automatically at startup.</source>
        <translation>Inicio automático: la aplicación se ejecutará automáticamente al iniciar el ordenador.</translation>
    </message>
    <message>
        <source>Autorun</source>
        <translation>Inicio automático</translation>
    </message>
    <message>
        <source>Buy</source>
        <translation>Comprar</translation>
    </message>
    <message>
        <source>Enter your code to start.</source>
        <translation>Introduce tu código para empezar.</translation>
    </message>
    <message>
        <source></source>
        <translation></translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Iniciar sesión</translation>
    </message>
    <message>
        <source>Remember</source>
        <translation>Recordar</translation>
    </message>
    <message>
        <source>Remember me: your access code will be stored safely on your computer. You won&apos;t have to enter it again while logging in.</source>
        <translation>Recordarme: tu código de acceso se guardará de forma segura en tu ordenador. No tendrás que volver a introducirlo al iniciar sesión.</translation>
    </message>
</context>
<context>
    <name>CodeInfo</name>
    <message numerus="yes">
        <source>%n day(s)</source>
        <translation>
            <numerusform>%n día</numerusform>
            <numerusform>%n días</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s)</source>
        <translation>
            <numerusform>%n hora</numerusform>
            <numerusform>%n horas</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Connect</name>
    <message>
        <source>App link</source>
        <translation>Enlace de la aplicación</translation>
    </message>
    <message>
        <source>Code copied to clipboard</source>
        <translation>Código copiado al portapapeles</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Conexión</translation>
    </message>
    <message>
        <source>Do you really want to log out?</source>
        <translation>¿Seguro que quieres cerrar sesión?</translation>
    </message>
    <message>
        <source>IP address copied to clipboard</source>
        <translation>Dirección IP copiada al portapapeles</translation>
    </message>
    <message>
        <source>Remaining</source>
        <translation>Tiempo restante</translation>
    </message>
    <message>
        <source>Select location</source>
        <translation>Seleccionar ubicación</translation>
    </message>
    <message>
        <source>Your IP address</source>
        <translation>Tu dirección IP</translation>
    </message>
    <message>
        <source>Your code</source>
        <translation>Tu código</translation>
    </message>
    <message>
        <source>Your location</source>
        <translation>Tu ubicación</translation>
    </message>
    <message>
        <source>copied to clipboard</source>
        <translation>copiado al portapapeles</translation>
    </message>
    <message>
        <source>is not secure</source>
        <translation>no segura</translation>
    </message>
    <message>
        <source>is secure</source>
        <translation>segura</translation>
    </message>
</context>
<context>
    <name>ConnectButton</name>
    <message>
        <source>Lost Internet connection. Please check your connection settings and reconnect.</source>
        <translation>Se ha perdido la conexión a Internet. Comprueba la configuración de tu conexión y vuelve a conectarte.</translation>
    </message>
</context>
<context>
    <name>ConnectProgressBar</name>
    <message>
        <source>Authenticating</source>
        <translation>Autenticando</translation>
    </message>
    <message>
        <source>Configurating</source>
        <translation>Configurando</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Conectando</translation>
    </message>
    <message>
        <source>Preparing</source>
        <translation>Preparando</translation>
    </message>
</context>
<context>
    <name>ConnectTip</name>
    <message>
        <source>Tap to connect</source>
        <translation>Toca para conectar</translation>
    </message>
</context>
<context>
    <name>CurrentServer</name>
    <message>
        <source>Recommended</source>
        <translation>Recomendado</translation>
    </message>
</context>
<context>
    <name>TarnDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>TarnTextField</name>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Pegar</translation>
    </message>
</context>
<context>
    <name>LoadingSplashScreen</name>
    <message>
        <source>Enjoy no ads or time limits, and connect securely to 100+ locations with Premium</source>
        <translation>Disfruta sin anuncios ni límites de tiempo y conéctate de forma segura a más de 100 ubicaciones con Premium</translation>
    </message>
    <message>
        <source>Surf the web</source>
        <translation>Navega por la web</translation>
    </message>
    <message>
        <source>securily</source>
        <translation>de forma segura</translation>
    </message>
</context>
<context>
    <name>Logs</name>
    <message>
        <source>Connection Log</source>
        <translation>Registro de conexión</translation>
    </message>
    <message>
        <source>Connection log</source>
        <translation>Registro de conexión</translation>
    </message>
    <message>
        <source>Text file (.txt)</source>
        <translation>Archivo de texto (.txt)</translation>
    </message>
    <message>
        <source>copied to clipboard</source>
        <translation>copiado al portapapeles</translation>
    </message>
    <message>
        <source>exported to a text file</source>
        <translation>exportado a un archivo de texto</translation>
    </message>
</context>
<context>
    <name>SelectMode</name>
    <message>
        <source>Favourite</source>
        <translation>Favoritos</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Gratis</translation>
    </message>
</context>
<context>
    <name>SelectServer</name>
    <message>
        <source>Select server</source>
        <translation>Seleccionar servidor</translation>
    </message>
</context>
<context>
    <name>ServerDelegate</name>
    <message>
        <source>Optimal</source>
        <translation>Óptimo</translation>
    </message>
    <message>
        <source>Recommended</source>
        <translation>Recomendado</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Change language</source>
        <translation>Cambiar idioma</translation>
    </message>
    <message>
        <source>Connection type</source>
        <translation>Tipo de conexión</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Сonnection log</source>
        <translation>Registro de conexión</translation>
    </message>
</context>
<context>
    <name>SettingsController</name>
    <message>
        <source>Auth code is empty</source>
        <translation>El código de autenticación está vacío</translation>
    </message>
    <message>
        <source>The code is incorrect or has expired</source>
        <translation>El código es incorrecto o ha caducado</translation>
    </message>
</context>
<context>
    <name>SettingsPopup</name>
    <message>
        <source>Set</source>
        <translation>Aplicar</translation>
    </message>
</context>
<context>
    <name>SystemTray</name>
    <message>
        <source>Buy</source>
        <translation>Comprar</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Conectar</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Desconectar</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ocultar</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Soporte</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Lost Internet connection. Please check your connection settings and reconnect.</source>
        <translation>Se ha perdido la conexión a Internet. Comprueba la configuración de tu conexión y vuelve a conectarte.</translation>
    </message>
</context>
</TS>
