<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="vi">
<context>
    <name>Activation</name>
    <message>
        <source>Activation code</source>
        <translation>Mã kích hoạt</translation>
    </message>
    <message>
        <source>Auto-launch: the app will run automatically at startup.</source>
        <translation>Tự khởi động: ứng dụng sẽ tự động chạy khi máy tính khởi động.</translation>
    </message>
    <message>
        <source>Autorun</source>
        <translation>Tự khởi động</translation>
    </message>
    <message>
        <source>Buy</source>
        <translation>Mua</translation>
    </message>
    <message>
        <source>Enter your code to start.</source>
        <translation>Nhập mã của bạn để bắt đầu.</translation>
    </message>
    <message>
        <source></source>
        <translation></translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Đăng nhập</translation>
    </message>
    <message>
        <source>Remember</source>
        <translation>Ghi nhớ</translation>
    </message>
    <message>
        <source>Remember me: your access code will be stored safely on your computer. You won&apos;t have to enter it again while logging in.</source>
        <translation>Ghi nhớ đăng nhập: mã truy cập của bạn sẽ được lưu an toàn trên máy tính. Bạn sẽ không phải nhập lại mã khi đăng nhập.</translation>
    </message>
</context>
<context>
    <name>CodeInfo</name>
    <message numerus="yes">
        <source>%n day(s)</source>
        <translation>
            <numerusform>%n ngày</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s)</source>
        <translation>
            <numerusform>%n giờ</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Connect</name>
    <message>
        <source>App link</source>
        <translation>Liên kết ứng dụng</translation>
    </message>
    <message>
        <source>Code copied to clipboard</source>
        <translation>Đã sao chép mã vào bộ nhớ tạm</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Kết nối</translation>
    </message>
    <message>
        <source>Do you really want to log out?</source>
        <translation>Bạn có thực sự muốn đăng xuất không?</translation>
    </message>
    <message>
        <source>IP address copied to clipboard</source>
        <translation>Đã sao chép địa chỉ IP vào bộ nhớ tạm</translation>
    </message>
    <message>
        <source>Remaining</source>
        <translation>Còn lại</translation>
    </message>
    <message>
        <source>Select location</source>
        <translation>Chọn vị trí</translation>
    </message>
    <message>
        <source>Your IP address</source>
        <translation>Địa chỉ IP của bạn</translation>
    </message>
    <message>
        <source>Your code</source>
        <translation>Mã của bạn</translation>
    </message>
    <message>
        <source>Your location</source>
        <translation>Vị trí của bạn</translation>
    </message>
    <message>
        <source>copied to clipboard</source>
        <translation>đã được sao chép vào bộ nhớ tạm</translation>
    </message>
    <message>
        <source>is not secure</source>
        <translation>không an toàn</translation>
    </message>
    <message>
        <source>is secure</source>
        <translation>an toàn</translation>
    </message>
</context>
<context>
    <name>ConnectButton</name>
    <message>
        <source>Lost Internet connection. Please check your connection settings and reconnect.</source>
        <translation>Mất kết nối Internet. Vui lòng kiểm tra cài đặt kết nối và kết nối lại.</translation>
    </message>
</context>
<context>
    <name>ConnectProgressBar</name>
    <message>
        <source>Authenticating</source>
        <translation>Đang xác thực</translation>
    </message>
    <message>
        <source>Configurating</source>
        <translation>Đang cấu hình</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Đang kết nối</translation>
    </message>
    <message>
        <source>Preparing</source>
        <translation>Đang chuẩn bị</translation>
    </message>
</context>
<context>
    <name>ConnectTip</name>
    <message>
        <source>Tap to connect</source>
        <translation>Chạm để kết nối</translation>
    </message>
</context>
<context>
    <name>CurrentServer</name>
    <message>
        <source>Recommended</source>
        <translation>Đề xuất</translation>
    </message>
</context>
<context>
    <name>TarnDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Hủy</translation>
    </message>
</context>
<context>
    <name>TarnTextField</name>
    <message>
        <source>Copy</source>
        <translation>Sao chép</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Dán</translation>
    </message>
</context>
<context>
    <name>LoadingSplashScreen</name>
    <message>
        <source>Enjoy no ads or time limits, and connect securely to 100+ locations with Premium</source>
        <translation>Không quảng cáo, không giới hạn thời gian và kết nối an toàn tới hơn 100 địa điểm với Premium</translation>
    </message>
    <message>
        <source>Surf the web</source>
        <translation>Lướt web</translation>
    </message>
    <message>
        <source>securily</source>
        <translation>an toàn</translation>
    </message>
</context>
<context>
    <name>Logs</name>
    <message>
        <source>Connection Log</source>
        <translation>Nhật ký kết nối</translation>
    </message>
    <message>
        <source>Connection log</source>
        <translation>Nhật ký kết nối</translation>
    </message>
    <message>
        <source>Text file (.txt)</source>
        <translation>Tệp văn bản (.txt)</translation>
    </message>
    <message>
        <source>copied to clipboard</source>
        <translation>đã được sao chép vào bộ nhớ tạm</translation>
    </message>
    <message>
        <source>exported to a text file</source>
        <translation>đã được xuất ra tệp văn bản</translation>
    </message>
</context>
<context>
    <name>SelectMode</name>
    <message>
        <source>Favourite</source>
        <translation>Yêu thích</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Miễn phí</translation>
    </message>
</context>
<context>
    <name>SelectServer</name>
    <message>
        <source>Select server</source>
        <translation>Chọn máy chủ</translation>
    </message>
</context>
<context>
    <name>ServerDelegate</name>
    <message>
        <source>Optimal</source>
        <translation>Tối ưu</translation>
    </message>
    <message>
        <source>Recommended</source>
        <translation>Đề xuất</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Change language</source>
        <translation>Đổi ngôn ngữ</translation>
    </message>
    <message>
        <source>Connection type</source>
        <translation>Loại kết nối</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Ngôn ngữ</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Cài đặt</translation>
    </message>
    <message>
        <source>Сonnection log</source>
        <translation>Nhật ký kết nối</translation>
    </message>
</context>
<context>
    <name>SettingsController</name>
    <message>
        <source>Auth code is empty</source>
        <translation>Mã xác thực đang trống</translation>
    </message>
    <message>
        <source>The code is incorrect or has expired</source>
        <translation>Mã không đúng hoặc đã hết hạn</translation>
    </message>
</context>
<context>
    <name>SettingsPopup</name>
    <message>
        <source>Set</source>
        <translation>Áp dụng</translation>
    </message>
</context>
<context>
    <name>SystemTray</name>
    <message>
        <source>Buy</source>
        <translation>Mua</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Kết nối</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Ngắt kết nối</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ẩn</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Thoát</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Cài đặt</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Hiện</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Hỗ trợ</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Lost Internet connection. Please check your connection settings and reconnect.</source>
        <translation>Mất kết nối Internet. Vui lòng kiểm tra cài đặt kết nối và kết nối lại.</translation>
    </message>
</context>
</TS>
