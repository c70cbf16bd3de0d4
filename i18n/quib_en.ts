<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>StringConstants</name>
    <message>
        <source>MY ACCOUNT</source>
        <translation>MY ACCOUNT</translation>
    </message>
    <message>
        <source>HELP</source>
        <translation>HELP</translation>
    </message>
    <message>
        <source>Incorrect username or password. Please check your details and try again.</source>
        <translation>Incorrect username or password. Please check your details and try again.</translation>
    </message>
    <message>
        <source>Is required!</source>
        <translation>Is required!</translation>
    </message>
    <message>
        <source>Please enter a valid</source>
        <translation>Please enter a valid</translation>
    </message>
    <message>
        <source>Your final step</source>
        <translation>Your final step</translation>
    </message>
    <message>
        <source>Logout second device</source>
        <translation>Logout second device</translation>
    </message>
    <message>
        <source>Channels download</source>
        <translation>Channels download</translation>
    </message>
    <message>
        <source>Channels schedule download</source>
        <translation>Channels schedule download</translation>
    </message>
    <message>
        <source>New version dowload</source>
        <translation>New version dowload</translation>
    </message>
    <message>
        <source>Tv Player not available</source>
        <translation>Tv Player not available</translation>
    </message>
    <message>
        <source>Tv Guide is not available</source>
        <translation>Tv Guide is not available</translation>
    </message>
    <message>
        <source>Not implemented yet</source>
        <translation>Not implemented yet</translation>
    </message>
    <message>
        <source>DISABLED</source>
        <translation>DISABLED</translation>
    </message>
    <message>
        <source>HOURS</source>
        <translation>HOURS</translation>
    </message>
    <message>
        <source>Not available for now</source>
        <translation>Not available for now</translation>
    </message>
    <message>
        <source>was selected as Favorite</source>
        <translation>was selected as Favorite</translation>
    </message>
    <message>
        <source>Playing on</source>
        <translation>Playing on</translation>
    </message>
    <message>
        <source>device</source>
        <translation>device</translation>
    </message>
    <message>
        <source>cast_title_active_session</source>
        <translation>Casting</translation>
    </message>
    <message>
        <source>cast_title_inactive_session</source>
        <translation>Cast to a device</translation>
    </message>
    <message>
        <source>Server connection error</source>
        <translation>Server connection error</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>Favorites</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Register</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Disable</translation>
    </message>
</context>
<context>
    <name>Ui</name>
    <message>
        <source>Connecting…</source>
        <translation>Connecting…</translation>
    </message>
    <message>
        <source>The keyring is locked, so the saved sign-in cannot be read. Unlock it and restart, or sign in again.</source>
        <translation>The keyring is locked, so the saved sign-in cannot be read. Unlock it and restart, or sign in again.</translation>
    </message>
    <message>
        <source>Search programmes</source>
        <translation>Search programmes</translation>
    </message>
    <message>
        <source>Programme title</source>
        <translation>Programme title</translation>
    </message>
    <message>
        <source>No programme found.</source>
        <translation>No programme found.</translation>
    </message>
    <message>
        <source>Channel groups</source>
        <translation>Channel groups</translation>
    </message>
    <message>
        <source>EPG is not available</source>
        <translation>EPG is not available</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>This group has no channels.</source>
        <translation>This group has no channels.</translation>
    </message>
    <message>
        <source>Account information</source>
        <translation>Account information</translation>
    </message>
    <message>
        <source>ALL</source>
        <translation>ALL</translation>
    </message>
    <message>
        <source>All channels</source>
        <translation>All channels</translation>
    </message>
    <message>
        <source>App version</source>
        <translation>App version</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Back: home · Menu or →: guide</source>
        <translation>Back: home · Menu or →: guide</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Create an account</source>
        <translation>Create an account</translation>
    </message>
    <message>
        <source>Create your account on the service&apos;s web site, then come back and continue.</source>
        <translation>Create your account on the service&apos;s web site, then come back and continue.</translation>
    </message>
    <message>
        <source>Sign in with the account you just made in the app.</source>
        <translation>Sign in with the account you just made in the app.</translation>
    </message>
    <message>
        <source>Device address</source>
        <translation>Device address</translation>
    </message>
    <message>
        <source>Diagnostics</source>
        <translation>Diagnostics</translation>
    </message>
    <message>
        <source>Expires</source>
        <translation>Expires</translation>
    </message>
    <message>
        <source>F1 opens the console anywhere in the app.</source>
        <translation>F1 opens the console anywhere in the app.</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>Groups</translation>
    </message>
    <message>
        <source>Headlines</source>
        <translation>Headlines</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Key log</source>
        <translation>Key log</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Reconnecting…</source>
        <translation>Reconnecting…</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>Codec</source>
        <translation>Codec</translation>
    </message>
    <message>
        <source>Frame rate</source>
        <translation>Frame rate</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Bitrate</translation>
    </message>
    <message>
        <source>Buffered</source>
        <translation>Buffered</translation>
    </message>
    <message>
        <source>Dropped frames</source>
        <translation>Dropped frames</translation>
    </message>
    <message>
        <source>Live preview</source>
        <translation>Live preview</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>My account</source>
        <translation>My account</translation>
    </message>
    <message>
        <source>News</source>
        <translation>News</translation>
    </message>
    <message>
        <source>No channel playing</source>
        <translation>No channel playing</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>On</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Open settings</source>
        <translation>Open settings</translation>
    </message>
    <message>
        <source>Package</source>
        <translation>Package</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Pictures and videos of the news feed appear here.</source>
        <translation>Pictures and videos of the news feed appear here.</translation>
    </message>
    <message>
        <source>Press a key</source>
        <translation>Press a key</translation>
    </message>
    <message>
        <source>Programme details appear here.</source>
        <translation>Programme details appear here.</translation>
    </message>
    <message>
        <source>Recordings</source>
        <translation>Recordings</translation>
    </message>
    <message>
        <source>Region</source>
        <translation>Region</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Register</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Sign in on this device with the account you just made.</source>
        <translation>Sign in on this device with the account you just made.</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Sign in</translation>
    </message>
    <message>
        <source>Sign out</source>
        <translation>Sign out</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>Hide list</source>
        <translation>Hide list</translation>
    </message>
    <message>
        <source>Cast</source>
        <translation>Cast</translation>
    </message>
    <message>
        <source>No channels</source>
        <translation>No channels</translation>
    </message>
    <message>
        <source>Hold OK on a channel to add it</source>
        <translation>Hold OK on a channel to add it</translation>
    </message>
    <message>
        <source>Touch and hold a channel to add it</source>
        <translation>Touch and hold a channel to add it</translation>
    </message>
    <message>
        <source>TV guide</source>
        <translation>TV guide</translation>
    </message>
    <message>
        <source>Update interval</source>
        <translation>Update interval</translation>
    </message>
    <message>
        <source>Use the user name and password of your account.</source>
        <translation>Use the user name and password of your account.</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Username</translation>
    </message>
    <message>
        <source>Watch now</source>
        <translation>Watch now</translation>
    </message>
    <message>
        <source>Your final step</source>
        <translation>Your final step</translation>
    </message>
    <message>
        <source>← Menu</source>
        <translation>← Menu</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>Looking for devices…</source>
        <translation>Looking for devices…</translation>
    </message>
    <message>
        <source>No cast devices found</source>
        <translation>No cast devices found</translation>
    </message>
    <message>
        <source>The receiver could not play this channel</source>
        <translation>The receiver could not play this channel</translation>
    </message>
    <message>
        <source>The security certificate of %1 has changed since the last time</source>
        <translation>The security certificate of %1 has changed since the last time</translation>
    </message>
    <message>
        <source>Channels and the guide are downloaded again once they are older than the update interval.</source>
        <translation>Channels and the guide are downloaded again once they are older than the update interval.</translation>
    </message>
    <message>
        <source>‹ Back</source>
        <translation>‹ Back</translation>
    </message>
    <message>
        <source>Could not connect to %1</source>
        <translation>Could not connect to %1</translation>
    </message>
    <message>
        <source>The connection to %1 ended</source>
        <translation>The connection to %1 ended</translation>
    </message>
    <message>
        <source>A new version is available</source>
        <translation>A new version is available</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Version %1 is installed. It starts the next time you open the app.</source>
        <translation>Version %1 is installed. It starts the next time you open the app.</translation>
    </message>
    <message>
        <source>The update package could not be verified. It was deleted and nothing was installed.</source>
        <translation>The update package could not be verified. It was deleted and nothing was installed.</translation>
    </message>
    <message>
        <source>The update could not be installed.</source>
        <translation>The update could not be installed.</translation>
    </message>
</context>
</TS>
