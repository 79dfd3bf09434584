object BrixSForm: TBrixSForm
  Left = 0
  Top = 0
  ClientWidth = 960
  ClientHeight = 528
  Caption = 'Cautare'
  Color = clBtnFace
  KeyPreview = True
  PopupMenu = PopupMenu1
  Constraints.MinWidth = 300
  Constraints.MinHeight = 200
  object BrixTitleBar1: TBrixTitleBar
    Left = 0
    Top = 0
    Width = 960
    Height = 22
    Align = alTop
    Caption = 'Cautare'
  end
  object PTot: TPanel
    Left = 0
    Top = 22
    Width = 960
    Height = 506
    Align = alClient
    BevelOuter = bvNone
    object PTop: TPanel
      Left = 0
      Top = 0
      Width = 960
      Height = 30
      Align = alTop
      BevelOuter = bvNone
      object BFilter: TButton
        Left = 2
        Top = 3
        Width = 28
        Height = 24
        Caption = '&F'
        Hint = 'Filtrare#inregistrari#<Alt F>'
        ShowHint = True
        TabStop = False
      end
      object BSearch: TButton
        Left = 32
        Top = 3
        Width = 28
        Height = 24
        Caption = '&C'
        Hint = 'Cautare#complexa#<Alt C>'
        ShowHint = True
        TabStop = False
      end
      object LAll: TBrixActiveLabel
        Left = 66
        Top = 7
        Width = 420
        Height = 17
        Caption = '  @11Introdu conditia FILTRU pentru inregistrarile dorite !'
      end
      object BSelectAll: TButton
        Left = 490
        Top = 3
        Width = 56
        Height = 24
        Caption = '&Toate'
        Hint = 'TOATE#<Alt T>'
        ShowHint = True
        TabStop = False
      end
      object BFindText: TButton
        Tag = 1
        Left = 548
        Top = 3
        Width = 28
        Height = 24
        Caption = 'F4'
        Hint = 'Cauta text#<F4>'
        ShowHint = True
        TabStop = False
      end
      object BFindTextNext: TButton
        Tag = 1
        Left = 578
        Top = 3
        Width = 28
        Height = 24
        Caption = 'F5'
        Hint = 'Repeta cautarea#<F5>'
        ShowHint = True
        TabStop = False
      end
      object BPU: TButton
        Left = 608
        Top = 3
        Width = 70
        Height = 24
        Caption = '&Urmarire'
        Hint = 'Urmarire#pret intrare#<Alt U>'
        ShowHint = True
        TabStop = False
      end
      object BObj: TButton
        Left = 680
        Top = 3
        Width = 62
        Height = 24
        Caption = '&Obiecte'
        Hint = 'Obiecte#<Alt O>'
        ShowHint = True
        TabStop = False
      end
      object EkivB: TButton
        Left = 744
        Top = 3
        Width = 50
        Height = 24
        Caption = '&Ekiv'
        Hint = 'Echivalente#<Alt E>'
        ShowHint = True
        TabStop = False
      end
      object SpeedB: TButton
        Left = 796
        Top = 3
        Width = 44
        Height = 24
        Caption = '&Info'
        Hint = 'Informatii#<Alt i>'
        ShowHint = True
        TabStop = False
      end
      object BAdaug: TButton
        Left = 842
        Top = 3
        Width = 56
        Height = 24
        Caption = '&Adaug'
        Hint = 'Adauga#<Alt A>'
        ShowHint = True
        TabStop = False
      end
      object BEdit: TButton
        Left = 900
        Top = 3
        Width = 58
        Height = 24
        Caption = '&Detalii'
        Hint = 'Detalii#<Alt D>'
        ShowHint = True
        TabStop = False
      end
      object BClose: TButton
        Left = 930
        Top = 3
        Width = 28
        Height = 24
        Caption = 'Esc'
        Hint = 'Iesire#<Esc>'
        ShowHint = True
        Cancel = True
        ModalResult = 2
        TabStop = False
      end
    end
    object PGrid: TPanel
      Left = 0
      Top = 30
      Width = 960
      Height = 476
      Align = alClient
      BevelOuter = bvNone
      object GFilter: TStringGrid
        Left = 0
        Top = 0
        Width = 960
        Height = 24
        Align = alTop
        ColCount = 2
        RowCount = 1
        FixedRows = 0
        FixedCols = 1
        DefaultRowHeight = 20
        ScrollBars = ssNone
      end
      object Grid: TBrixDBSearchGrid
        Tag = 101
        Left = 0
        Top = 24
        Width = 960
        Height = 452
        Align = alClient
      end
    end
    object Splitter: TSplitter
      Left = 0
      Top = 412
      Width = 960
      Height = 4
      Align = alBottom
      Visible = False
    end
    object PInfo: TPanel
      Left = 0
      Top = 416
      Width = 960
      Height = 90
      Align = alBottom
      BevelOuter = bvNone
      Visible = False
      Constraints.MinHeight = 35
      object PTopInfo: TPanel
        Left = 0
        Top = 0
        Width = 960
        Height = 28
        Align = alTop
        BevelOuter = bvNone
        object LDetaliere: TLabel
          Left = 6
          Top = 6
          Width = 70
          Height = 17
          Caption = 'Detaliere: '
        end
        object XD: TDateTimePicker
          Left = 80
          Top = 3
          Width = 120
          Height = 22
          TabStop = False
        end
        object DetaliatStoc: TCheckBox
          Left = 210
          Top = 4
          Width = 60
          Height = 20
          Caption = 'Stoc'
          TabStop = False
        end
        object DetaliuPrevizionat: TCheckBox
          Left = 274
          Top = 4
          Width = 150
          Height = 20
          Caption = 'Previzionat la data'
          TabStop = False
        end
        object DetaliatRezervari: TCheckBox
          Left = 428
          Top = 4
          Width = 90
          Height = 20
          Caption = 'Rezervari'
          TabStop = False
        end
        object AlteSubunitati: TCheckBox
          Left = 522
          Top = 4
          Width = 120
          Height = 20
          Caption = 'Alte subunitati'
          TabStop = False
        end
        object BPromise: TButton
          Left = 650
          Top = 2
          Width = 70
          Height = 24
          Caption = 'Promise'
          Hint = 'Stocuri promise'
          ShowHint = True
          TabStop = False
        end
        object BNesosite: TButton
          Left = 724
          Top = 2
          Width = 70
          Height = 24
          Caption = 'Nesosite'
          Hint = 'Stocuri nesosite'
          ShowHint = True
          TabStop = False
        end
      end
      object InfoText: TRichEdit
        Left = 0
        Top = 28
        Width = 960
        Height = 62
        Align = alClient
        ReadOnly = True
        ScrollBars = ssVertical
        TabStop = False
      end
    end
  end
  object PopupMenu1: TPopupMenu
    object Adaug1: TMenuItem
      Caption = '&Adaug'
    end
    object Detalii1: TMenuItem
      Caption = '&Detalii'
    end
    object N1: TMenuItem
      Caption = '-'
    end
    object Cautare1: TMenuItem
      Caption = '&Cautare'
    end
    object N2: TMenuItem
      Caption = '-'
    end
    object Vizibilitatecoloane1: TMenuItem
      Caption = 'Vizibilitate coloane'
    end
    object Importconfigurari1: TMenuItem
      Caption = 'Import configurari'
    end
    object Resetconfigurari1: TMenuItem
      Caption = 'Reset configurari'
    end
    object N3: TMenuItem
      Caption = '-'
    end
    object Selecteazatoate1: TMenuItem
      Caption = 'Selecteaza toate'
    end
  end
end
