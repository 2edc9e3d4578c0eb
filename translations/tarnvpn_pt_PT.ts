<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_PT">
<context>
    <name>Activation</name>
    <message>
        <source>Activation code</source>
        <translation>Código de ativação</translation>
    </message>
    <message>
        <source>Auto-launch: the app will run automatically at startup.</source>
        <translation>Arranque automático: a aplicação será executada automaticamente ao iniciar o computador.</translation>
    </message>
    <message>
        <source>Autorun</source>
        <translation>Arranque automático</translation>
    </message>
    <message>
        <source>Buy</source>
        <translation>Comprar</translation>
    </message>
    <message>
        <source>Enter your code to start.</source>
        <translation>Introduza o seu código para começar.</translation>
    </message>
    <message>
        <source></source>
        <translation></translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Iniciar sessão</translation>
    </message>
    <message>
        <source>Remember</source>
        <translation>Memorizar</translation>
    </message>
    <message>
        <source>Remember me: your access code will be stored safely on your computer. You won&apos;t have to enter it again while logging in.</source>
        <translation>Memorizar: o seu código de acesso será guardado em segurança no seu computador. Não terá de o introduzir novamente ao iniciar sessão.</translation>
    </message>
</context>
<context>
    <name>CodeInfo</name>
    <message numerus="yes">
        <source>%n day(s)</source>
        <translation>
            <numerusform>%n dia</numerusform>
            <numerusform>%n dias</numerusform>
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
        <translation>Link da aplicação</translation>
    </message>
    <message>
        <source>Code copied to clipboard</source>
        <translation>Código copiado para a área de transferência</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Ligação</translation>
    </message>
    <message>
        <source>Do you really want to log out?</source>
        <translation>Tem a certeza de que pretende terminar sessão?</translation>
    </message>
    <message>
        <source>IP address copied to clipboard</source>
        <translation>Endereço IP copiado para a área de transferência</translation>
    </message>
    <message>
        <source>Remaining</source>
        <translation>Tempo restante</translation>
    </message>
    <message>
        <source>Select location</source>
        <translation>Selecionar localização</translation>
    </message>
    <message>
        <source>Your IP address</source>
        <translation>O seu endereço IP</translation>
    </message>
    <message>
        <source>Your code</source>
        <translation>O seu código</translation>
    </message>
    <message>
        <source>Your location</source>
        <translation>A sua localização</translation>
    </message>
    <message>
        <source>copied to clipboard</source>
        <translation>copiado para a área de transferência</translation>
    </message>
    <message>
        <source>is not secure</source>
        <translation>não segura</translation>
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
        <translation>A ligação à Internet perdeu-se. Verifique as definições de ligação e volte a ligar-se.</translation>
    </message>
</context>
<context>
    <name>ConnectProgressBar</name>
    <message>
        <source>Authenticating</source>
        <translation>A autenticar</translation>
    </message>
    <message>
        <source>Configurating</source>
        <translation>A configurar</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>A ligar</translation>
    </message>
    <message>
        <source>Preparing</source>
        <translation>A preparar</translation>
    </message>
</context>
<context>
    <name>ConnectTip</name>
    <message>
        <source>Tap to connect</source>
        <translation>Toque para ligar</translation>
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
        <translation>Colar</translation>
    </message>
</context>
<context>
    <name>LoadingSplashScreen</name>
    <message>
        <source>Enjoy no ads or time limits, and connect securely to 100+ locations with Premium</source>
        <translation>Sem anúncios nem limites de tempo: ligue-se em segurança a mais de 100 localizações com o Premium</translation>
    </message>
    <message>
        <source>Surf the web</source>
        <translation>Navegue na Internet</translation>
    </message>
    <message>
        <source>securily</source>
        <translation>em segurança</translation>
    </message>
</context>
<context>
    <name>Logs</name>
    <message>
        <source>Connection Log</source>
        <translation>Registo de ligação</translation>
    </message>
    <message>
        <source>Connection log</source>
        <translation>Registo de ligação</translation>
    </message>
    <message>
        <source>Text file (.txt)</source>
        <translation>Ficheiro de texto (.txt)</translation>
    </message>
    <message>
        <source>copied to clipboard</source>
        <translation>copiado para a área de transferência</translation>
    </message>
    <message>
        <source>exported to a text file</source>
        <translation>exportado para um ficheiro de texto</translation>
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
        <translation>Gratuitos</translation>
    </message>
</context>
<context>
    <name>SelectServer</name>
    <message>
        <source>Select server</source>
        <translation>Selecionar servidor</translation>
    </message>
</context>
<context>
    <name>ServerDelegate</name>
    <message>
        <source>Optimal</source>
        <translation>Ideal</translation>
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
        <translation>Alterar idioma</translation>
    </message>
    <message>
        <source>Connection type</source>
        <translation>Tipo de ligação</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Definições</translation>
    </message>
    <message>
        <source>Сonnection log</source>
        <translation>Registo de ligação</translation>
    </message>
</context>
<context>
    <name>SettingsController</name>
    <message>
        <source>Auth code is empty</source>
        <translation>O código de autenticação está vazio</translation>
    </message>
    <message>
        <source>The code is incorrect or has expired</source>
        <translation>O código está incorreto ou expirou</translation>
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
        <translation>Ligar</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Desligar</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ocultar</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Definições</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Suporte</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Lost Internet connection. Please check your connection settings and reconnect.</source>
        <translation>A ligação à Internet perdeu-se. Verifique as definições de ligação e volte a ligar-se.</translation>
    </message>
</context>
</TS>
