module sysfacts.example/sysfacts

go 1.19
